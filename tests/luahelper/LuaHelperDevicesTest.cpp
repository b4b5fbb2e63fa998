// Layer names from the package, camera masks, particle settings and vibration requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "host/render/floortile/FloorTileRenderer.h"
#include "host/shell/utilities/LuaHelper.h"
#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/LayerNames.h"
#include "platform/assets/Package.h"
#include "platform/core/BehaviourTreeOwner.h"
#include "platform/core/Errors.h"
#include "platform/core/Handheld.h"
#include "platform/core/NavMesh.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRenderData.h"
#include "platform/render/FreeLookCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace fs = std::filesystem;

namespace {

// Runs the script-facing helpers against live engine objects and reads the changed state back.
// This fixture writes a package.json into its own temp folder, opens it as the package and reloads
// the layer names, which the name and mask tests then look up. The later tests need no package:
// they build scene objects directly, and those that do so reset the runtime at the start and end,
// since objects and singletons are shared by the process.
class PackageLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        folder_ = fs::temp_directory_path() /
                  (std::string("luahelper_pkg_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        engine::Package::Close();
        // Must follow Close, so that the names are not read again from this test's manifest, which
        // may be a malformed one.
        engine::LayerNames::Reload();
        engine::Runtime::Reset();
        fs::remove_all(folder_);
    }
    // Writes the manifest first, then opens the folder, then reloads: the layer names are taken
    // from the package that is open at the time of the reload.
    void OpenWith(const std::string& manifest) {
        std::ofstream(folder_ / "package.json") << manifest;
        engine::Package::Open(folder_.string());
        engine::LayerNames::Reload();
    }
    fs::path folder_;
};

// The position in the array is the layer number. "Water" stands at 2 and 4, and the lower one
// wins.
TEST_F(PackageLayersTest, NamesComeFromTheManifestArray) {
    OpenWith(R"({"layers": ["Default", "", "Water", "UI", "Water"]})");
    EXPECT_EQ(LuaHelper::NameToLayer("Default"), 0);
    EXPECT_EQ(LuaHelper::NameToLayer("Water"), 2);
    EXPECT_EQ(LuaHelper::NameToLayer("UI"), 3);
    // Slot 1 is an empty string, yet asking for "" gives -1: an empty entry marks an unnamed layer
    // and never matches.
    EXPECT_EQ(LuaHelper::NameToLayer(""), -1);
    EXPECT_EQ(LuaHelper::NameToLayer("ui"), -1);
    // 31 is the highest layer; the array ends long before it, so its name is empty.
    EXPECT_EQ(engine::LayerNames::LayerToName(31), "");
}

TEST_F(PackageLayersTest, WithoutTheArrayOnlyDefaultIsNamed) {
    OpenWith(R"({"startScene": "Start"})");
    EXPECT_EQ(LuaHelper::NameToLayer("Default"), 0);
    EXPECT_EQ(LuaHelper::NameToLayer("UI"), -1);
}

// Three faults: a string in place of the array, a number as an entry, and 33 names where layers 0
// to 31 leave room for 32.
TEST_F(PackageLayersTest, MalformedArraysAreRefused) {
    for (const char* manifest :
         {R"({"layers": "UI"})", R"({"layers": [1]})",
          R"({"layers": ["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o",
                                    "p","q","r","s","t","u","v","w","x","y","z","0","1","2","3","4","5","6"]})"}) {
        std::ofstream(folder_ / "package.json") << manifest;
        // Opening accepts these manifests; the layer array is checked only on reload, so that is
        // the call expected to throw.
        engine::Package::Open(folder_.string());
        EXPECT_THROW(engine::LayerNames::Reload(), engine::AssetFormatError) << manifest;
    }
}

TEST_F(PackageLayersTest, CameraMasksFollowTheNamedLayers) {
    OpenWith(R"({"layers": ["Default", "", "", "", "", "UI"]})");
    auto object = engine::SceneObject::Create("Cam");
    auto* camera = object->AddComponent<engine::Camera>();
    // "UI" is entry 5, so both the camera's mask and the volume mask become 1 << 5, which is 32.
    LuaHelper::SetCamCullingMask(camera, "UI");
    // The test never adds this component itself. The count at the end shows that repeated mask
    // calls keep using one instance.
    auto* data = object->GetComponent<engine::CameraRenderData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(camera->cullingMask(), 1 << 5);
    EXPECT_EQ(data->volumeLayerMask, 1 << 5);
    // "Nothing" is not among the manifest's layers and clears both masks.
    LuaHelper::SetCamCullingMask(camera, "Nothing");
    EXPECT_EQ(camera->cullingMask(), 0);
    EXPECT_EQ(data->volumeLayerMask, 0);
    // The given mask goes to the camera only. The volume mask returns to 1, the bit of layer 0,
    // whatever the camera gets.
    LuaHelper::ResetCamCullingMask(camera, -1);
    EXPECT_EQ(camera->cullingMask(), -1);
    EXPECT_EQ(data->volumeLayerMask, 1);
    EXPECT_EQ(object->GetComponents<engine::CameraRenderData>().size(), 1u);
    EXPECT_THROW(LuaHelper::SetCamCullingMask(nullptr, "UI"), engine::NullReferenceError);
}

// The tree has one particle system on the root, one on an active child and one on a hidden child,
// to tell apart a call that touches a single object from one that walks the children.
TEST_F(PackageLayersTest, ParticleSettingsByNameAndSpeedOverActiveChildren) {
    auto root = engine::SceneObject::Create("Fx");
    auto* own = root->AddComponent<engine::ParticleSystem>();
    auto active = engine::SceneObject::Create("On");
    active->transform()->SetParent(root->transform(), false);
    auto* onChild = active->AddComponent<engine::ParticleSystem>();
    auto hidden = engine::SceneObject::Create("Off");
    hidden->transform()->SetParent(root->transform(), false);
    auto* offChild = hidden->AddComponent<engine::ParticleSystem>();
    hidden->SetActive(false);

    LuaHelper::SetParticleMain(root->transform(), "startSpeed", 7.5f);
    EXPECT_EQ(own->main().startSpeed.constant, 7.5f);
    // Setting names are matched with case, and only certain ones are accepted: "loop" is refused
    // just like a misspelt name.
    EXPECT_THROW(LuaHelper::SetParticleMain(root->transform(), "startspeed", 1.0f),
                 engine::ArgumentError);
    EXPECT_THROW(LuaHelper::SetParticleMain(root->transform(), "loop", 1.0f),
                 engine::ArgumentError);
    EXPECT_THROW(LuaHelper::SetParticleMain(active->transform(), "none", 1.0f),
                 engine::ArgumentError);
    // Works on a hidden object, because SetParticleMain goes to the transform it is given and
    // doesn't ask whether it is active.
    LuaHelper::SetParticleMain(hidden->transform(), "startSize", 3.0f);
    EXPECT_EQ(offChild->main().startSize.constant, 3.0f);
    auto bare = engine::SceneObject::Create("Bare");
    EXPECT_THROW(LuaHelper::SetParticleMain(bare->transform(), "startSpeed", 1.0f),
                 engine::NullReferenceError);

    // Reaches the root and its active child. The hidden system keeps its speed of 1, so it will
    // run at a different pace if it is shown later.
    LuaHelper::SetParticleSpeed(root.get(), 2.0f);
    EXPECT_EQ(own->main().simulationSpeed, 2.0f);
    EXPECT_EQ(onChild->main().simulationSpeed, 2.0f);
    EXPECT_EQ(offChild->main().simulationSpeed, 1.0f);
}

TEST(LuaHelperDeviceTest, VibrationRequestsAreCounted) {
    // The counter is static, so requests made by earlier tests would otherwise be included.
    engine::Handheld::ResetVibrationCount();
    LuaHelper::Vibrate();
    LuaHelper::Vibrate();
    EXPECT_EQ(engine::Handheld::vibrationCount(), 2);
}

}  // namespace

namespace {

// Two triangles lie flat at height 0, one in area 0 near the origin and one in area 3 from x = 20.
// The mask has one bit per area, and -1 allows any of them.
TEST(NavMeshSampleTest, NearestPointInAllowedAreasOrTheInput) {
    engine::Runtime::Reset();
    auto object = engine::SceneObject::Create("Nav");
    auto* surface = object->AddComponent<engine::NavMeshSurface>();
    surface->LoadFields(nlohmann::json::parse(R"({"triangles": [
        {"corners": [[0,0,0],[10,0,0],[0,0,10]], "area": 0},
        {"corners": [[20,0,0],[30,0,0],[20,0,10]], "area": 3}]})"));
    // This point is 2 above the first triangle: a reach of 5 finds (1, 0, 1) straight below, while
    // a reach of 1 falls short and gives the input back. A caller can't tell from the result alone
    // that nothing was found.
    const engine::Vector3 above(1, 2, 1);
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(above, 5.0f, -1), engine::Vector3(1, 0, 1));
    // Too far, or only the other area allowed: the input back.
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(above, 1.0f, -1), above);
    // Only area 3 is allowed, and its triangle is about 19 away, beyond the reach of 5.
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(above, 5.0f, 1 << 3), above);
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(engine::Vector3(21, 1, 1), 5.0f, 1 << 3),
              engine::Vector3(21, 0, 1));
    // Outside a triangle: the nearest point of its edge.
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(engine::Vector3(-1, 0, 5), 5.0f, 1),
              engine::Vector3(0, 0, 5));
    // A surface on an inactive object takes no part in sampling, so the same query as the first
    // now returns its input.
    object->SetActive(false);
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(above, 5.0f, -1), above);
    // Area 32 has no bit in a 32-bit mask, so loading refuses it.
    EXPECT_THROW(surface->LoadFields(nlohmann::json::parse(
                     R"({"triangles": [{"corners": [[0,0,0],[1,0,0],[0,0,1]], "area": 32}]})")),
                 engine::ArgumentError);
    engine::Runtime::Reset();
}

}  // namespace

namespace {

TEST(LuaHelperStandInTest, LightMapsBlackboardsAndOrbitAxesReadBack) {
    engine::Runtime::Reset();
    auto source = engine::SceneObject::Create("Lit");
    auto target = engine::SceneObject::Create("Copy");
    auto* from = source->AddComponent<engine::Renderer>();
    auto* to = target->AddComponent<engine::Renderer>();
    from->lightmapIndex = 3;
    from->lightmapScaleOffset = engine::Vector4(0.5f, 0.25f, 0.1f, 0.2f);
    LuaHelper::CopyLightMap(source.get(), target.get());
    EXPECT_EQ(to->lightmapIndex, 3);
    EXPECT_EQ(to->lightmapScaleOffset, from->lightmapScaleOffset);
    auto bare = engine::SceneObject::Create("Bare");
    // The target needs a renderer of its own; the call doesn't add one.
    EXPECT_THROW(LuaHelper::CopyLightMap(source.get(), bare.get()), engine::NullReferenceError);

    auto* owner = source->AddComponent<engine::BehaviourTreeOwner>();
    // No "hp" variable was declared before, so setting it also creates it.
    LuaHelper::BehaviourTreeSetIntVariableValue(owner, "hp", 42);
    const engine::Blackboard::Value* hp = owner->blackboard().GetVariable("hp");
    ASSERT_NE(hp, nullptr);
    // std::get throws if the variant holds another type, so this checks that the value was stored
    // as an int32 as well as its amount.
    EXPECT_EQ(std::get<int32_t>(*hp), 42);
    EXPECT_THROW(LuaHelper::BehaviourTreeSetIntVariableValue(nullptr, "hp", 1),
                 engine::NullReferenceError);

    auto* orbit = source->AddComponent<engine::FreeLookCamera>();
    LuaHelper::SetOrbitCameraXAndY(orbit, 120.0f, 0.75f);
    EXPECT_EQ(orbit->m_XAxis.Value, 120.0f);
    EXPECT_EQ(orbit->m_YAxis.Value, 0.75f);
    engine::Runtime::Reset();
}

}  // namespace

namespace {

// The collect call goes through the script host's single instance. After a reset there is none and
// the call raises; adding the component is enough to make Inst return one.
TEST(LuaHelperCollectTest, NeedsTheScriptHost) {
    engine::Runtime::Reset();
    // Asserted rather than expected: with a host left over, the throw checked next would not come.
    ASSERT_EQ(LuaScriptMgr::Inst(), nullptr);
    EXPECT_THROW(LuaHelper::EngineGC(), engine::NullReferenceError);
    auto object = engine::SceneObject::Create("LuaScriptMgr");
    object->AddComponent<LuaScriptMgr>();
    ASSERT_NE(LuaScriptMgr::Inst(), nullptr);
    EXPECT_NO_THROW(LuaHelper::EngineGC());
    engine::Runtime::Reset();
}

}  // namespace

namespace {

TEST(FloorTileLayerTest, FirstLayerWithTheBaseMapName) {
    engine::Runtime::Reset();
    auto object = engine::SceneObject::Create("Floor");
    auto* renderer = object->AddComponent<KVRS::Rendering::FloorTileRenderer>();
    // The renderer has no config yet, which raises the same error as a null renderer rather than
    // giving -1.
    EXPECT_THROW(LuaHelper::GetFloorTileRendererLayerIndex(renderer, "grass"),
                 engine::NullReferenceError);
    renderer->config = std::make_shared<KVRS::Rendering::FloorTileTextureConfig>();
    // Only the first string of a layer is compared. "grass" is at 1 and 2 and the first match is
    // returned, while "b", a second string, is not found. Case counts as well.
    renderer->config->layers = {{"sand", "", ""}, {"grass", "b", "i"}, {"grass", "", ""}};
    EXPECT_EQ(LuaHelper::GetFloorTileRendererLayerIndex(renderer, "grass"), 1);
    EXPECT_EQ(LuaHelper::GetFloorTileRendererLayerIndex(renderer, "Grass"), -1);
    EXPECT_EQ(LuaHelper::GetFloorTileRendererLayerIndex(renderer, "b"), -1);
    EXPECT_THROW(LuaHelper::GetFloorTileRendererLayerIndex(nullptr, "grass"),
                 engine::NullReferenceError);
    engine::Runtime::Reset();
}

}  // namespace

// The baked-lighting switch on a scene loaded from a bundle: its sets name the scene's objects
// and components by "$ref" and the bundle's lightmap textures by "$asset".
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/render/scene/DayNightCtrl.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/assets/ImageFixtures.h"

namespace KVRS::Rendering {
namespace {

// Packs a small scene and its textures into a bundle, loads both and switches to the second
// lighting set. The text below is the scene, with Night and Boat stored inactive so that the
// switch has something to change. The fixture registers the component types the text names, which
// must happen before the scene is loaded. The test then writes the files, packs them, loads the
// bundle, loads the scene by name and lets a frame pass before it looks up any object.
constexpr const char* kScene = R"({"name": "Harbour", "roots": [
  {"name": "Lighting", "components": [{"type": "DayNightCtrl", "fields": {"dayNightDatas": [
    {"node": {"$ref": "Day"}},
    {"node": {"$ref": "Night"},
     "bakedLights": [{"light": {"$ref": "Night/Lamp#Light"}, "lightmapBakeType": 2,
                      "mixedLightingMode": 2, "isBaked": true}],
     "bakedRenderers": [{"$ref": "Night/Boat#MeshRenderer"}, {"$ref": "Night/Ground#Terrain"}],
     "objsActive": [true, true], "lightmapIndexes": [1, 0],
     "lightmapOffsetScales": [[0.5, 0.5, 0, 0.5], [1, 1, 0, 0]],
     "lightmapsColor": [{"$asset": "night_color0"}, {"$asset": "night_color1"}],
     "lightmapsDir": [{"$asset": "night_dir0"}, {"$asset": "night_dir0"}],
     "shadowMasks": [{"$asset": "night_color1"}, {"$asset": "night_color1"}]}]}}]},
  {"name": "Day"},
  {"name": "Night", "active": false, "children": [
    {"name": "Lamp", "components": [{"type": "Light"}]},
    {"name": "Boat", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Ground", "components": [{"type": "Terrain"}]}]}]})";

class DayNightSceneFile : public engine::AssetTest {
protected:
    // The "type" strings of the scene are looked up in the component registry, so a component type
    // added to the text above needs its registration here. The lightmap settings are static and
    // are reset here and again in the destructor.
    DayNightSceneFile() {
        DayNightCtrl::Register();
        engine::Light::Register();
        engine::Terrain::Register();
        engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        engine::LightmapSettings::Reset();
    }
    ~DayNightSceneFile() override { engine::LightmapSettings::Reset(); }
};

TEST_F(DayNightSceneFile, SetsFromTheSceneFileSwitchWithTheBundlesLightmaps) {
    // Built from pointer and length because PNG data contains zero bytes, at which a plain C
    // string would end.
    const std::string png(reinterpret_cast<const char*>(engine::TwoByTwoPng().data()),
                          engine::TwoByTwoPng().size());
    // All three files have the same pixels, so the checks below tell the textures apart by object
    // and not by content. The file name without its extension is the name the scene uses in
    // "$asset".
    for (const char* name : {"night_color0", "night_color1", "night_dir0"}) {
        temp.Write(std::string("src/") + name + ".png", png);
    }
    temp.Write("src/Harbour.scene", kScene);
    engine::PackBundleFolder(temp.path() + "/src", temp.path() + "/harbour.bundle",
                             {.name = "scenes/harbour", .dependencies = std::nullopt});
    auto bundle = engine::AssetBundle::LoadFromFile(temp.path() + "/harbour.bundle");
    ASSERT_TRUE(bundle);
    auto operation = engine::SceneLoading::LoadSceneAsync("Harbour", engine::LoadSceneMode::Single);
    ASSERT_TRUE(operation);
    // The load is asynchronous; one frame must be enough to finish it.
    NextFrame();
    ASSERT_TRUE(operation->isDone());

    // The scene's roots by name (inactive objects are not found by path from the scene).
    std::map<std::string, engine::SceneObject*> roots;
    for (engine::SceneObject* root : engine::SceneManager::GetActiveScene()->GetRootObjects()) {
        roots[root->name()] = root;
    }
    engine::SceneObject* night = roots.at("Night");
    // Resolves a name relative to Night, so the three children need no path from the scene's
    // roots.
    const auto child = [night](const char* name) { return night->transform()->Find(name)->sceneObject(); };
    DayNightCtrl* ctrl = DayNightCtrl::Instance();
    // The controller sits on an active root, so it has woken during the load and registered itself
    // as the instance.
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->dayNightDatas.size(), 2u);
    ctrl->SwitcherToIndex(1);
    EXPECT_EQ(ctrl->currentIndex, 1);
    EXPECT_FALSE(roots.at("Day")->activeSelf());
    EXPECT_TRUE(night->activeSelf());
    engine::SceneObject* boat = child("Boat");
    // Boat is stored inactive, so the active state can only come from its objsActive entry.
    EXPECT_TRUE(boat->activeSelf());
    EXPECT_EQ(boat->GetComponent<engine::MeshRenderer>()->lightmapIndex, 1);
    EXPECT_EQ(boat->GetComponent<engine::MeshRenderer>()->lightmapScaleOffset,
              (engine::Vector4{0.5f, 0.5f, 0, 0.5f}));
    EXPECT_EQ(child("Ground")->GetComponent<engine::Terrain>()->lightmapIndex, 0);
    EXPECT_TRUE(child("Lamp")->GetComponent<engine::Light>()->bakingOutput.isBaked);
    const auto& maps = engine::LightmapSettings::lightmaps();
    ASSERT_EQ(maps.size(), 2u);
    // Compares pointers: a texture reached through "$asset" must be the same object the bundle
    // hands out for that name, not a second copy.
    EXPECT_EQ(maps[0].lightmapColor.get(), bundle->LoadAsset("night_color0").get());
    EXPECT_EQ(maps[1].lightmapColor.get(), bundle->LoadAsset("night_color1").get());
    EXPECT_EQ(maps[1].lightmapDir.get(), bundle->LoadAsset("night_dir0").get());
    // Both shadow masks name night_color1, which is also the second colour map, so one asset used
    // in different lists must resolve to one object.
    EXPECT_EQ(maps[0].shadowMask.get(), maps[1].lightmapColor.get());
}

}  // namespace
}  // namespace KVRS::Rendering

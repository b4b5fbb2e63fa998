// The render objects the presentation components use: material slots, sorting order, shadow
// flags and world boxes of renderers, shader globals, culling groups against a camera's view,
// render textures through a device loss, and the effect toolkit's resettable animation.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/middleware/effects/EffectAnimation.h"
#include "platform/render/Camera.h"
#include "platform/render/CullingGroup.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/sprites/SpriteRenderer.h"

namespace engine {
namespace {

// Drives the render components through their public calls and reads the results back, mostly by
// exact comparison and with a small tolerance where rotation or scale brings rounding. Every test
// runs in one fixture that resets the runtime on both sides and owns the scene objects, so raw
// component pointers hold until the test ends. Materials, sprites and meshes are built as shared
// pointers and passed on as handles. Shader globals and the list of live render textures belong to
// no single test, so they are changed through static calls and the globals are cleared again at
// teardown.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << actual.ToString();
}

// The name tells the materials apart in the tests: a renderer's own copy carries it with "
// (Instance)" appended.
Handle<Material> MakeMaterial(const std::string& name) {
    auto material = std::make_shared<Material>("Custom/Effect", nullptr, nlohmann::json::object());
    material->set_name(name);
    return Handle<Material>(material);
}

class RenderObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Screen::Configure(1920, 1080, ScreenOrientation::LandscapeLeft, 400);
    }
    // Runs even when a failed ASSERT ends a test early, so globals set by that test don't reach
    // the next one.
    void TearDown() override {
        Shader::ResetGlobals();
        Runtime::Reset();
    }

    // Returns a raw pointer while the fixture keeps the owning one. Growth of the vector moves the
    // shared pointers, not the objects, so pointers returned earlier stay valid.
    SceneObject* Make(const std::string& name) {
        objects.push_back(SceneObject::Create(name));
        return objects.back().get();
    }

    // Destroyed with the fixture, after TearDown, so the objects are still held while the runtime
    // is reset.
    std::vector<std::shared_ptr<SceneObject>> objects;
};

// A sprite renderer's subclass, to tell "exactly a sprite renderer" from "a sprite renderer".
class DerivedSpriteRenderer : public SpriteRenderer {};

TEST_F(RenderObjectsTest, MaterialSlotsKeepTheSingleFormsAsTheFirstSlot) {
    auto* renderer = Make("r")->AddComponent<MeshRenderer>();
    EXPECT_TRUE(renderer->sharedMaterials().empty());
    EXPECT_EQ(renderer->material(), nullptr);

    const Handle<Material> a = MakeMaterial("a");
    const Handle<Material> b = MakeMaterial("b");
    const Handle<Material> c = MakeMaterial("c");
    // Setting the single form on a renderer without slots creates the first slot.
    renderer->set_sharedMaterial(a);
    ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
    renderer->set_sharedMaterials({a, b});
    // The shared getters hand back the very objects that were set, so comparing addresses is
    // enough.
    EXPECT_EQ(renderer->sharedMaterial(), a.get());
    EXPECT_EQ(renderer->sharedMaterials(), (std::vector<Material*>{a.get(), b.get()}));

    // Own copies per slot, made once; the shared ones are left alone.
    std::vector<Material*> copies = renderer->materials();
    ASSERT_EQ(copies.size(), 2u);
    // All three ways to the first slot's copy give the same object, so a change made through one
    // shows in the others.
    EXPECT_EQ(copies[0], renderer->material());
    EXPECT_EQ(copies[0], renderer->materialInstance());
    EXPECT_EQ(copies[1]->name(), "b (Instance)");
    copies[1]->SetFloat("_AnimTime", 2.0f);
    EXPECT_FALSE(b->HasFloat("_AnimTime"));
    EXPECT_EQ(renderer->materials(), copies);

    // A slot that keeps its shared material keeps its copy; a changed slot gets a new one.
    renderer->set_sharedMaterials({a, c, nullptr});
    std::vector<Material*> after = renderer->materials();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], copies[0]);
    EXPECT_EQ(after[1]->name(), "c (Instance)");
    // An empty slot keeps its place in the list as null; no copy is made for it.
    EXPECT_EQ(after[2], nullptr);
}

TEST_F(RenderObjectsTest, SortingOrderAndShadowFlagsLoadAndSave) {
    auto* renderer = Make("r")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sortingOrder(), 0);
    EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::On);
    EXPECT_TRUE(renderer->receiveShadows());

    renderer->LoadFields(
        {{"sortingOrder", -7}, {"shadowCastingMode", 0}, {"receiveShadows", false}});
    EXPECT_EQ(renderer->sortingOrder(), -7);
    EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows());
    const nlohmann::json saved = renderer->SaveFields();
    EXPECT_EQ(saved["sortingOrder"], -7);
    EXPECT_EQ(saved["receiveShadows"], false);
    // The color was not among the loaded fields, so a save also writes what was never loaded.
    EXPECT_TRUE(saved.contains("color"));

    // In turn: a fraction, 2^32 (which would wrap to 0 if cut to 32 bits), a mode outside the
    // accepted ones, and a number where a boolean is required.
    for (const nlohmann::json& bad : {nlohmann::json{{"sortingOrder", 1.5}},
                                      nlohmann::json{{"sortingOrder", 4294967296LL}},
                                      nlohmann::json{{"shadowCastingMode", 4}},
                                      nlohmann::json{{"receiveShadows", 1}}}) {
        EXPECT_THROW(renderer->LoadFields(bad), ArgumentError) << bad.dump();
    }
    // The refused loads leave the last good value in place.
    EXPECT_EQ(renderer->sortingOrder(), -7);

    // The documented example loads as it says.
    std::ifstream file(std::string(GAMEHOST_SOURCE_DIR) + "/docs/render.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string open = "```json example=renderer-fields\n";
    const size_t start = text.str().find(open);
    // A missing file leaves the text empty, so this also stops the test before an offset is
    // computed from npos.
    ASSERT_NE(start, std::string::npos);
    // The search starts behind the opening marker, because that marker begins with the same three
    // backticks.
    const size_t end = text.str().find("```", start + open.size());
    renderer->LoadFields(
        nlohmann::json::parse(text.str().substr(start + open.size(), end - start - open.size())));
    EXPECT_EQ(renderer->sortingOrder(), -3);
    EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::Off);
}

TEST_F(RenderObjectsTest, WorldBoundsFollowTheSpriteOrTheMeshFilter) {
    SceneObject* spriteObject = Make("sprite");
    spriteObject->transform()->set_position(Vector3(10, 0, 2));
    spriteObject->transform()->set_localScale(Vector3(2, 2, 2));
    auto* sprite = spriteObject->AddComponent<SpriteRenderer>();
    // No sprite: an empty box at the object.
    EXPECT_EQ(sprite->bounds(), Bounds(Vector3(10, 0, 2), Vector3::zero));
    // At 100 pixels to a unit, 200 x 100 pixels make 2 x 1 units; the scale of 2 doubles that to 4
    // x 2, and a sprite has no depth.
    auto texture = std::make_shared<Texture2D>(200, 100);
    sprite->set_sprite(Handle<Sprite>(Sprite::Of(texture)));
    ExpectNear(sprite->bounds().center, Vector3(10, 0, 2));
    ExpectNear(sprite->bounds().size(), Vector3(4, 2, 0));

    SceneObject* meshObject = Make("mesh");
    meshObject->transform()->set_position(Vector3(0, 5, 0));
    meshObject->transform()->set_rotation(Quaternion::Euler(0, 0, 90));
    auto* meshRenderer = meshObject->AddComponent<MeshRenderer>();
    EXPECT_EQ(meshRenderer->bounds(), Bounds(Vector3(0, 5, 0), Vector3::zero));
    auto mesh = std::make_shared<Mesh>();
    // The local center (1, 0, 0) turns to (0, 1, 0) and moves with the object to (0, 6, 0); the
    // size (4, 2, 6) becomes (2, 4, 6).
    mesh->set_bounds(Bounds(Vector3(1, 0, 0), Vector3(4, 2, 6)));
    // The filter arrives after the renderer and still counts, so the box is not fixed when the
    // renderer is added.
    meshObject->AddComponent<MeshFilter>()->set_mesh(Handle<Mesh>(mesh));
    // Turned a quarter about z: the box's x extent becomes its y extent.
    ExpectNear(meshRenderer->bounds().center, Vector3(0, 6, 0));
    ExpectNear(meshRenderer->bounds().size(), Vector3(2, 4, 6));
}

TEST_F(RenderObjectsTest, ExactlyASpriteRendererTestsTheDynamicType) {
    SceneObject* object = Make("o");
    Renderer* plain = object->AddComponent<SpriteRenderer>();
    // A dynamic_cast to SpriteRenderer would accept this one too; only an exact type test turns it
    // down.
    Renderer* derived = object->AddComponent<DerivedSpriteRenderer>();
    Renderer* mesh = object->AddComponent<MeshRenderer>();
    EXPECT_TRUE(IsExactly<SpriteRenderer>(plain));
    EXPECT_FALSE(IsExactly<SpriteRenderer>(derived));
    EXPECT_FALSE(IsExactly<SpriteRenderer>(mesh));
    EXPECT_FALSE(IsExactly<SpriteRenderer>(nullptr));
}

TEST_F(RenderObjectsTest, ShaderGlobalsAreReadBackUntilReset) {
    EXPECT_FALSE(Shader::HasGlobalFloat("_BATTLE_TIME_SCALE"));
    // An unset global reads as zero, so only the Has call can tell it from one set to zero.
    EXPECT_EQ(Shader::GetGlobalFloat("_BATTLE_TIME_SCALE"), 0.0f);
    Shader::SetGlobalFloat("_BATTLE_TIME_SCALE", 0.5f);
    Shader::SetGlobalVector("_LightDir", Vector4(1, 2, 3, 4));
    EXPECT_EQ(Shader::GetGlobalFloat("_BATTLE_TIME_SCALE"), 0.5f);
    EXPECT_EQ(Shader::GetGlobalVector("_LightDir"), Vector4(1, 2, 3, 4));
    // Floats and vectors are kept apart: a name set as a float is not found as a vector.
    EXPECT_FALSE(Shader::HasGlobalVector("_BATTLE_TIME_SCALE"));
    Shader::ResetGlobals();
    EXPECT_FALSE(Shader::HasGlobalFloat("_BATTLE_TIME_SCALE"));
    EXPECT_EQ(Shader::GetGlobalVector("_LightDir"), Vector4(0, 0, 0, 0));
}

TEST_F(RenderObjectsTest, CullingGroupTestsSpheresAgainstTheTargetCameraView) {
    // The camera at the origin looks along +z, 60 degrees high, near 0.3, far 1000.
    auto* camera = Make("cam")->AddComponent<Camera>();
    CullingGroup group;
    auto spheres = std::make_shared<std::vector<BoundingSphere>>(std::vector<BoundingSphere>{
        {Vector3(0, 0, 10), 1.0f},     // in front
        {Vector3(0, 0, -10), 1.0f},    // behind
        {Vector3(0, 6.5f, 10), 1.0f},  // above the top plane (tan 30 * 10 = 5.77), touching it
        {Vector3(0, 8, 10), 1.0f},     // wholly above it
        {Vector3(0, 0, 1002), 1.0f},   // beyond the far plane
    });
    group.SetBoundingSpheres(spheres);
    EXPECT_EQ(group.boundingSphereCount(), 5);
    // Without a target camera nothing is visible.
    EXPECT_FALSE(group.IsVisible(0));
    group.set_targetCamera(HandleOf(camera));
    // Distance to the top plane is y cos 30 - z sin 30. Sphere 2 gives 5.63 - 5 = 0.63, less than
    // its radius of 1, so it counts as visible; sphere 3 gives 6.93 - 5 = 1.93 and is out. Sphere
    // 4 begins at 1001, past the far plane at 1000.
    const std::vector<bool> expected{true, false, true, false, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(group.IsVisible(i), expected[i]) << "sphere " << i;
    }
    // The group reads the caller's array as it changes, and the camera as it moves.
    (*spheres)[1].position = Vector3(0, 0, 20);
    EXPECT_TRUE(group.IsVisible(1));
    camera->transform()->set_rotation(Quaternion::Euler(0, 180, 0));
    EXPECT_FALSE(group.IsVisible(1));

    // The count limits the valid indices even though the array still holds five spheres; it may
    // not exceed the array's length.
    group.SetBoundingSphereCount(1);
    EXPECT_THROW(group.IsVisible(1), IndexOutOfRangeError);
    EXPECT_THROW(group.IsVisible(-1), IndexOutOfRangeError);
    EXPECT_THROW(group.SetBoundingSphereCount(6), ArgumentError);

    group.Dispose();
    EXPECT_TRUE(group.disposed());
    EXPECT_THROW(group.IsVisible(0), InvalidOperationError);
    EXPECT_THROW(group.SetBoundingSphereCount(0), InvalidOperationError);
    // A second Dispose is allowed, unlike the other calls made after the first.
    group.Dispose();
}

TEST_F(RenderObjectsTest, DeviceLossReleasesEveryLiveRenderTexture) {
    auto first = std::make_shared<RenderTexture>(256, 256, 24);
    auto second = std::make_shared<RenderTexture>(64, 64, 0);
    auto destroyed = std::make_shared<RenderTexture>(8, 8, 0);
    // Destroying ends the texture's use although the shared pointer still holds the object, so its
    // state can be read afterwards.
    Object::DestroyImmediate(destroyed.get());
    EXPECT_FALSE(destroyed->IsCreated());
    EXPECT_TRUE(first->IsCreated());

    RenderTexture::LoseDevice();
    EXPECT_FALSE(first->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    // A lost texture comes back through Create; a destroyed one refuses and stays uncreated.
    EXPECT_TRUE(first->Create());
    EXPECT_TRUE(first->IsCreated());
    EXPECT_FALSE(destroyed->Create());
    EXPECT_FALSE(destroyed->IsCreated());

    // A texture let go of leaves the list of live ones.
    second.reset();
    // The first texture was created again after the earlier loss and is released once more, so it
    // stayed on the list throughout.
    RenderTexture::LoseDevice();
    EXPECT_FALSE(first->IsCreated());
}

TEST_F(RenderObjectsTest, EffectAnimationCountsItsResetsAndIsMadeByName) {
    middleware::effects::EffectAnimation::Register();
    SceneObject* object = Make("fx");
    // Adding by name yields the base type, so the cast also proves that the name made the right
    // class.
    auto* animation = dynamic_cast<middleware::effects::EffectAnimation*>(
        object->AddComponent(middleware::effects::EffectAnimation::kTypeName));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->resetCount(), 0);
    animation->ResetToStart();
    animation->ResetToStart();
    EXPECT_EQ(animation->resetCount(), 2);
}

}  // namespace
}  // namespace engine

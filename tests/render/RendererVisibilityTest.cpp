// The platform's renderer side that characters use: blend shapes of the skinned mesh renderer,
// the visibility calls of renderers, the shared black texture and the counted single-asset
// unloads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace engine {
namespace {

// Checks blend shape weights, visibility callbacks, the shared black texture and the unload
// counter, each through the public calls of the class concerned. The fixture only resets the
// runtime before and after each test; every test holds its own scene object or texture in a local
// shared pointer. Unload counts are kept statically per instance id, so the test that reads them
// clears them first.
class RendererSideTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(RendererSideTest, BlendShapeWeightsAreCheckedByTheMeshAndFoundByName) {
    auto object = SceneObject::Create("face");
    auto* renderer = object->AddComponent<SkinnedMeshRenderer>();
    EXPECT_THROW(renderer->GetBlendShapeWeight(0), IndexOutOfRangeError);  // no mesh yet
    // Loading the names gives the renderer a mesh with four shapes. The repeated name keeps its
    // own slot, so index 3 is valid though a search by name stops at 0.
    renderer->LoadFields({{"blendShapes", {"eyeR", "eyeL", "blink", "eyeR"}}});
    EXPECT_EQ(renderer->sharedMesh->GetBlendShapeIndex("blink"), 2);
    EXPECT_EQ(renderer->sharedMesh->GetBlendShapeIndex("eyeR"), 0);  // the first of that name
    EXPECT_EQ(renderer->sharedMesh->GetBlendShapeIndex("mouth"), -1);
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 0.0f);
    renderer->SetBlendShapeWeight(2, 65.7f);
    renderer->SetBlendShapeWeight(0, -3.0f);  // nothing clamps
    EXPECT_EQ(renderer->GetBlendShapeWeight(2), 65.7f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), -3.0f);
    // Valid indices run from 0 to 3; -1 and 4 lie just outside on either side.
    for (int bad : {-1, 4, 1000}) {
        EXPECT_THROW(renderer->SetBlendShapeWeight(bad, 1.0f), IndexOutOfRangeError) << bad;
        EXPECT_THROW(renderer->GetBlendShapeWeight(bad), IndexOutOfRangeError) << bad;
    }
    // Five weights for four shapes are refused.
    EXPECT_THROW(renderer->LoadFields({{"weights", {1, 2, 3, 4, 5}}}), ArgumentError);
    EXPECT_TRUE(dynamic_cast<Renderer*>(renderer) != nullptr);
}

// Counts its visibility calls.
class Watcher : public Component {
public:
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
    int visible = 0;
    int invisible = 0;
};

TEST_F(RendererSideTest, VisibilityChangesCallEveryComponentOnceDisabledOnesIncluded) {
    auto object = SceneObject::Create("hero");
    auto* watcher = object->AddComponent<Watcher>();
    auto* disabled = object->AddComponent<Watcher>();
    // Disabling a component does not keep the visibility calls from it.
    disabled->set_enabled(false);
    auto* renderer = object->AddComponent<SkinnedMeshRenderer>();
    EXPECT_FALSE(renderer->isVisible());
    renderer->SetVisible(false);  // no change, no call
    EXPECT_EQ(watcher->invisible, 0);
    renderer->SetVisible(true);
    // Repeating the current state makes no second call; only a change does.
    renderer->SetVisible(true);
    EXPECT_EQ(watcher->visible, 1);
    EXPECT_EQ(disabled->visible, 1);
    renderer->SetVisible(false);
    EXPECT_EQ(watcher->invisible, 1);
    EXPECT_EQ(disabled->invisible, 1);
}

TEST_F(RendererSideTest, BlackTextureIsOneSharedObjectAndUnloadsAreCounted) {
    auto black = Texture2D::blackTexture();
    EXPECT_EQ(black.get(), Texture2D::blackTexture().get());
    EXPECT_EQ(black->width(), 4);
    EXPECT_EQ(black->GetPixel(1, 1), Color(0, 0, 0, 1));

    Resources::ResetUnloadCounts();
    auto texture = std::make_shared<Texture2D>(2, 2);
    // Counts are looked up by id, so it is taken before the unload destroys the texture.
    const int32_t id = texture->GetInstanceID();
    EXPECT_EQ(Resources::UnloadCount(id), 0);
    Resources::UnloadAsset(texture.get());
    EXPECT_TRUE(texture->IsDestroyed());
    EXPECT_EQ(Resources::UnloadCount(id), 1);
    // Null is accepted and does not throw.
    Resources::UnloadAsset(nullptr);
    Resources::ResetUnloadCounts();
    EXPECT_EQ(Resources::UnloadCount(id), 0);
}

}  // namespace
}  // namespace engine

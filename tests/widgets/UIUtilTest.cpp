// The interface toolbox: show and hide by layer, canvas group and children; reference clearers,
// object tests, children clearing, font warming and render-texture cameras.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/present/skeleton/SkeletonAnim.h"
#include "host/shell/resources/ResourceMgr.h"
#include "host/ui/UIConst.h"
#include "host/ui/marquee/ScrollText.h"
#include "host/ui/toolbox/UIUtil.h"
#include "platform/assets/LayerNames.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;
using engine::testing::UiTest;

// Builds small scene trees, calls UIUtil helpers on them and reads the outcome back from the
// objects: layers, raycasters, cull flags, tweens, materials or recorded resource calls. The
// fixture names the two interface layers these constants index and resets UIUtil around each test,
// because the helper carries state from call to call, as the advancing camera positions show. Some
// results are visible only after a stepped frame or a processed destroy queue, so those steps sit
// between the call and its checks. A fake resource manager supplies the character file for the
// font test.
constexpr int kUi = 5;
constexpr int kHidden = 8;

class UIUtilTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Value-initialised, so the layers not named below hold empty strings. The names must sit
        // at the indices of the constants, since the tests compare raw layer numbers.
        std::array<std::string, LayerNames::kLayerCount> names{};
        names[0] = "Default";
        names[kUi] = "UI";
        names[kHidden] = "UIHidden";
        LayerNames::Set(names);
        UIUtil::ResetForTests();
    }
    void TearDown() override {
        // Runs before the base teardown, the reverse of the order in SetUp.
        UIUtil::ResetForTests();
        UiTest::TearDown();
    }
    SceneObject* Child(SceneObject* parent, const std::string& name) {
        auto* rect = MakeRect(name, parent->transform(), {10, 10});
        return rect->sceneObject();
    }
};

struct Fixture {
    SceneObject* root;
    SceneObject* nested;
    Image* nestedImage;
    CanvasRenderer* inactiveRenderer;
    SceneObject* mesh;
    ParticleSystem* particles;
    ScrollText* marquee;
    Text* label;
};

// The root carries a Canvas itself, which selects the layer path: canvas objects, meshes and
// particles change layer, while graphics drawn by those canvases are left as they are.
TEST_F(UIUtilTest, HidingAndShowingARootWithACanvasMovesLayersAndPausesWhatRuns) {
    Canvas* canvas = MakeCanvas("Root");
    SceneObject* root = canvas->sceneObject();
    root->set_layer(kUi);
    Canvas* nestedCanvas = MakeRect<Canvas>("Nested", root->transform(), {100, 100});
    // The nested canvas is given its raycaster by hand, so that the hide can be checked on a
    // raycaster below the root as well as on the root's own.
    nestedCanvas->sceneObject()->AddComponent<GraphicRaycaster>();
    nestedCanvas->sceneObject()->set_layer(kUi);
    auto* image = MakeRect<Image>("Icon", nestedCanvas->transform(), {10, 10});
    image->sceneObject()->set_layer(kUi);
    SceneObject* off = Child(root, "Off");
    auto* offRenderer = off->AddComponent<CanvasRenderer>();
    // An inactive child with a renderer shows that this path sets no cull flags; without a canvas
    // on the root, an inactive child is culled too.
    off->SetActive(false);
    SceneObject* mesh = Child(root, "Mesh");
    mesh->AddComponent<MeshRenderer>();
    SceneObject* fx = Child(root, "Fx");
    auto* particles = fx->AddComponent<ParticleSystem>();
    auto* window = MakeRect("Window", root->transform(), {200, 40});
    auto* label = MakeRect<Text>("Label", window, {200, 40});
    label->set_fontSize(20);
    auto* marquee = label->sceneObject()->AddComponent<ScrollText>();
    // Thirty characters at size 20 have to overflow the 200 wide window for the marquee to run;
    // they would fit only at 200 / 30, under 7 units each.
    marquee->SetText(std::string(30, 'x'));
    StepFrame();
    // Without this guard the later check for a stopped tween would also pass on a marquee that had
    // never started.
    ASSERT_TRUE(middleware::tween::Tween::IsTweening(*marquee));

    UIUtil::SetUIActiveViaLayer(root, false);
    EXPECT_EQ(root->layer(), kHidden);
    EXPECT_EQ(nestedCanvas->sceneObject()->layer(), kHidden);
    EXPECT_FALSE(root->GetComponent<GraphicRaycaster>()->enabled());
    EXPECT_FALSE(nestedCanvas->sceneObject()->GetComponent<GraphicRaycaster>()->enabled());
    // The icon keeps its layer and its cull flag, because moving the canvas above it is what hides
    // it.
    EXPECT_EQ(image->sceneObject()->layer(), kUi);
    EXPECT_FALSE(image->canvasRenderer()->cull());
    EXPECT_FALSE(offRenderer->cull());
    EXPECT_EQ(mesh->layer(), kHidden);
    EXPECT_EQ(fx->layer(), kHidden);
    EXPECT_TRUE(particles->isPaused());
    EXPECT_FALSE(middleware::tween::Tween::IsTweening(*marquee));

    UIUtil::SetUIActiveViaLayer(root, true);
    EXPECT_EQ(root->layer(), kUi);
    EXPECT_EQ(nestedCanvas->sceneObject()->layer(), kUi);
    EXPECT_TRUE(root->GetComponent<GraphicRaycaster>()->enabled());
    // The test never assigns a layer to the mesh or the particle object, yet showing is expected
    // to leave both on the interface layer.
    EXPECT_EQ(mesh->layer(), kUi);
    EXPECT_EQ(fx->layer(), kUi);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_TRUE(middleware::tween::Tween::IsTweening(*marquee));
}

// The panel sits under a canvas but has none of its own, so the choice of path depends on the root
// object's own components, not on its ancestors.
TEST_F(UIUtilTest, ARootWithoutACanvasCullsEveryCanvasRendererAndSwitchesItsMasks) {
    Canvas* canvas = MakeCanvas();
    SceneObject* root = Child(canvas->sceneObject(), "Panel");
    auto* mask = root->AddComponent<RectMask2D>();
    auto* image = MakeRect<Image>("Icon", root->transform(), {10, 10});
    auto* later = MakeRect<Image>("Later", root->transform(), {10, 10});
    later->sceneObject()->SetActive(false);

    UIUtil::SetUIActiveViaLayer(root, false);
    EXPECT_FALSE(mask->enabled());
    EXPECT_TRUE(image->canvasRenderer()->cull());
    EXPECT_TRUE(later->canvasRenderer()->cull());
    // Activating an object inside a hidden panel must not bring it into view, so the cull flag has
    // to survive both the activation and the next frame.
    later->sceneObject()->SetActive(true);
    StepFrame();
    EXPECT_TRUE(later->canvasRenderer()->cull());

    UIUtil::SetUIActiveViaLayer(root, true);
    EXPECT_TRUE(mask->enabled());
    EXPECT_FALSE(image->canvasRenderer()->cull());
    EXPECT_FALSE(later->canvasRenderer()->cull());
}

// Showing an inactive root takes two calls: the first sets the active flag and returns, the second
// restores the layer.
TEST_F(UIUtilTest, AnInactiveRootOnlyChangesItsActiveFlag) {
    Canvas* canvas = MakeCanvas("Root");
    SceneObject* root = canvas->sceneObject();
    root->set_layer(kUi);
    UIUtil::SetUIActiveViaLayer(root, false);
    ASSERT_EQ(root->layer(), kHidden);
    // Deactivated after the hide, so the root enters the next call both inactive and on the hidden
    // layer.
    root->SetActive(false);
    UIUtil::SetUIActiveViaLayer(root, true);
    EXPECT_TRUE(root->activeSelf());
    // Layer and raycaster still hold their hidden state here, which proves that the first call
    // stopped at the flag.
    EXPECT_EQ(root->layer(), kHidden);
    EXPECT_FALSE(root->GetComponent<GraphicRaycaster>()->enabled());
    UIUtil::SetUIActiveViaLayer(root, true);
    EXPECT_EQ(root->layer(), kUi);
}

TEST_F(UIUtilTest, CanvasGroupAndChildForms) {
    Canvas* canvas = MakeCanvas("Root");
    SceneObject* root = canvas->sceneObject();
    // The test adds no CanvasGroup, so the helper has to create one on first use.
    UIUtil::SetUIActiveViaCG(root, false);
    auto* group = root->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    UIUtil::SetUIActiveViaCG(root, true);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->blocksRaycasts());
    // The second call must reuse the group made by the first; adding another would give 2 here.
    EXPECT_EQ(root->GetComponents<CanvasGroup>().size(), 1u);

    root->set_layer(kUi);
    Canvas* a = MakeRect<Canvas>("A", root->transform(), {1, 1});
    Canvas* b = MakeRect<Canvas>("B", root->transform(), {1, 1});
    // This form works on the children and leaves the object passed in alone, so the root stays on
    // its layer while A and B move.
    UIUtil::SetUIActiveViaLayerForChild(root, false);
    EXPECT_EQ(root->layer(), kUi);
    EXPECT_EQ(a->sceneObject()->layer(), kHidden);
    EXPECT_EQ(b->sceneObject()->layer(), kHidden);
}

TEST_F(UIUtilTest, ClearChildrenKeepsMatchesAndDestroysTheRestFromTheLast) {
    SceneObject* root = SceneObject::Create("Root").get();
    std::vector<SceneObject*> children;
    for (const char* name : {"icon_1", "label", "bg", "frame"}) {
        auto child = SceneObject::Create(name);
        child->transform()->SetParent(root->transform(), false);
        children.push_back(child.get());
    }
    // An entry need not equal the whole name: \"icon\" keeps \"icon_1\". Neither entry occurs in
    // \"label\" or \"frame\", so those two go.
    UIUtil::ClearChildren(root, {"icon", "bg"});
    // Destruction is deferred, so the queue has to be processed before the children are read.
    Object::ProcessDestroyQueue();
    std::vector<std::string> left;
    for (const auto& child : root->children()) {
        left.push_back(child->name());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"icon_1", "bg"}));
    // Without a keep list no child is spared, including the two that survived the first call.
    UIUtil::ClearChildren(root);
    Object::ProcessDestroyQueue();
    EXPECT_TRUE(root->children().empty());
    // Not a scene object, or none: nothing happens.
    auto texture = std::make_shared<Texture2D>(1, 1);
    UIUtil::ClearChildren(texture.get());
    UIUtil::ClearChildren(nullptr);
    EXPECT_FALSE(UIUtil::IsSceneObject(texture.get()));
    EXPECT_TRUE(UIUtil::IsSceneObject(root));
}

TEST_F(UIUtilTest, CameraTexturesArePlacedInARowAndWrap) {
    Canvas* canvas = MakeCanvas();
    auto* image = MakeRect<RawImage>("View", canvas->transform(), {10, 10});
    std::vector<float> xs;
    std::shared_ptr<SceneObject> first;
    // Calls 0 to 50 run from -5000 to 0, which is 5000 / 50 = 100 units a step if the steps are
    // even. Call 51 would pass 0 and restarts at -10000, so 52 calls are the fewest that show the
    // wrap.
    for (int i = 0; i < 52; ++i) {
        auto object = UIUtil::AddCameraTexture(image, 256, 3, kUi);
        xs.push_back(object->transform()->position().x);
        if (i == 0) {
            // Kept for the camera checks below, since later calls give the image other textures.
            first = object;
        }
    }
    EXPECT_EQ(xs[0], -5000.0f);
    EXPECT_EQ(xs[50], 0.0f);
    EXPECT_EQ(xs[51], -10000.0f);
    auto* camera = first->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->backgroundColor(), Color(0, 0, 0, 0));
    EXPECT_TRUE(camera->orthographic());
    EXPECT_EQ(camera->orthographicSize(), 3.0f);
    EXPECT_FALSE(camera->useOcclusionCulling());
    EXPECT_EQ(camera->nearClipPlane(), -100.0f);
    EXPECT_EQ(camera->farClipPlane(), 100.0f);
    EXPECT_EQ(camera->cullingMask(), 1 << kUi);
    auto* target = dynamic_cast<RenderTexture*>(camera->targetTexture().get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width(), 256);
    EXPECT_EQ(target->height(), 256);
    EXPECT_EQ(target->depth(), 0);
    EXPECT_EQ(target->format(), RenderTextureFormat::ARGB32);
    // The image began 10 wide, so the helper also resizes it to the texture.
    EXPECT_EQ(image->rectTransform()->rect().width, 256.0f);
    // The last camera's texture is the image's.
    EXPECT_NE(image->texture(), target);
    // A null image still yields a camera. Layer 40 has no bit in a 32-bit mask, and shifting an
    // int that far is undefined in C++, so the mask has to come out empty.
    EXPECT_EQ(UIUtil::AddCameraTexture(nullptr, 8, 1, 40)->GetComponent<Camera>()->cullingMask(), 0);
}

TEST_F(UIUtilTest, TextureReferencesAreClearedByWhereTheObjectLives) {
    auto texture = std::make_shared<Texture2D>(4, 4);
    // Puts the same texture on the shared material and on the renderer's own instance, so a check
    // can tell which of the two was cleared.
    auto make = [&](SceneObject* object) {
        auto* renderer = object->AddComponent<MeshRenderer>();
        auto shared = std::make_shared<Material>("Std", nullptr, nlohmann::json::object());
        shared->set_mainTexture(HandleOf<Object>(texture.get()));
        renderer->set_sharedMaterial(shared);
        renderer->material()->set_mainTexture(HandleOf<Object>(texture.get()));
        object->AddComponent<SkeletonAnim>();
        return renderer;
    };
    auto scene = SceneManager::CreateScene("Built", "", 0);
    // Made active before the hero is created, so that the hero belongs to a scene while the
    // template is detached.
    SceneManager::SetActiveScene(scene);
    auto live = SceneObject::Create("Hero");
    Renderer* liveRenderer = make(live.get());
    auto detached = SceneObject::CreateDetached("Template");
    Renderer* templateRenderer = make(detached.get());
    EXPECT_FALSE(UIUtil::IsTemplate(live.get()));
    EXPECT_TRUE(UIUtil::IsTemplate(detached.get()));

    // For a live object the instance is cleared and the shared material is kept, because other
    // renderers may use it.
    UIUtil::ClearTextureRef(live.get());
    EXPECT_EQ(liveRenderer->materialInstance()->mainTexture(), nullptr);
    EXPECT_EQ(liveRenderer->sharedMaterial()->mainTexture(), texture.get());
    // For a template it is the other way round: the shared material loses its texture and the
    // instance keeps it.
    UIUtil::ClearTextureRef(detached.get());
    EXPECT_EQ(templateRenderer->sharedMaterial()->mainTexture(), nullptr);
    EXPECT_EQ(templateRenderer->materialInstance()->mainTexture(), texture.get());

    auto canvas = MakeCanvas();
    auto* image = MakeRect<Image>("Icon", canvas->transform(), {1, 1});
    image->set_sprite(Sprite::Of(texture));
    // The call is given the canvas while the image sits below it, so clearing has to reach
    // descendants.
    UIUtil::ClearTextureRef(canvas->sceneObject());
    EXPECT_EQ(image->sprite(), nullptr);
}

// Replaces loading with a preset answer and logs each request as path, asset name and the two
// flags as digits, clearRef first.
class FontResources : public ResourceMgr {
public:
    Asset getAssetSync(const std::string& path, const std::string& assetName, bool clearRef,
                       bool unloadBundle) override {
        calls.push_back(path + "|" + assetName + "|" + std::to_string(clearRef) +
                        std::to_string(unloadBundle));
        return asset;
    }
    // Empty until a test sets it, which plays the part of a load that finds nothing.
    Asset asset;
    std::vector<std::string> calls;
};

TEST_F(UIUtilTest, PreLoadFontRendersTheCharacterSetWhenItLoads) {
    auto font = Font::Create("Warm");
    UIUtil::preLoadFont(font.get());  // no resource manager: nothing
    auto object = SceneObject::Create("Resources");
    auto* resources = object->AddComponent<FontResources>();
    // Adding the component is enough to make it the current manager, which preLoadFont then finds
    // by itself.
    ASSERT_EQ(ResourceMgr::Inst(), resources);
    UIUtil::preLoadFont(font.get());
    // A manager that returns no asset must leave the font without the character, and without a
    // crash.
    EXPECT_FALSE(font->HasCharacter(U'\u4e2d'));
    // Six UTF-8 bytes for the two characters checked below, so preloading has to decode the bytes
    // rather than take them one by one.
    std::string text = "\xe4\xb8\xad\xe6\x96\x87";
    resources->asset = std::make_shared<TextAsset>("ChineseCharacters",
                                                   std::vector<uint8_t>(text.begin(), text.end()));
    UIUtil::preLoadFont(font.get());
    EXPECT_TRUE(font->HasCharacter(U'\u4e2d'));
    EXPECT_TRUE(font->HasCharacter(U'\u6587'));
    // An empty asset name stands between the bars, and 11 means that both flags were true.
    EXPECT_EQ(resources->calls.back(), "font/ChineseCharacters||11");
    EXPECT_EQ(UIConst::GrayScale, Color(0.2126f, 0.7152f, 0.0722f, 1.0f));
}

TEST_F(UIUtilTest, SetLayerRecursivelyReachesInactiveObjects) {
    SceneObject* root = SceneObject::Create("Root").get();
    SceneObject* child = Child(root, "Child");
    SceneObject* grandchild = Child(child, "Grand");
    // Deactivating the middle object puts the grandchild in an inactive branch, which the walk
    // must still enter. Layer 3 has no name in the table, so the index alone is enough.
    child->SetActive(false);
    UIUtil::SetLayerRecursively(root, 3);
    EXPECT_EQ(grandchild->layer(), 3);
    // A null root is accepted and does nothing.
    UIUtil::SetLayerRecursively(nullptr, 3);
}

}  // namespace

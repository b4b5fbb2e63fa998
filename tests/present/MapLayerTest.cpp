// The scrolling map layer with its per-sprite culling, the billboards after animation, and the
// camera texture keeper through a device loss.
#include "PresentFixture.h"
#include "host/present/maplayer/Billboards.h"
#include "host/present/maplayer/MapLayerCtrl.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Sets up a main camera and a scrolling layer, then steps frames to follow children across the
// borders, sprites in and out of view, and objects that copy a camera's or target's rotation.
// Layer has to run before SpriteChild, which attaches to the layer object that it stores. The
// layer's lists are rebuilt when its children change, so attaching or detaching a child is what
// starts and stops the scrolling. The billboard and texture tests share only the camera helper.
class MapLayerTest : public PresentFixture {
protected:
    // A camera at the origin looking along +z, tagged as the main camera.
    engine::Camera* MainCamera() {
        engine::SceneObject* object = Make("MainCamera");
        object->set_tag(engine::Camera::kMainCameraTag);
        return object->AddComponent<engine::Camera>();
    }

    // Also stores the layer's object for SpriteChild. The layer is returned without children and
    // so has nothing to scroll yet.
    MapLayerCtrl* Layer(engine::Camera* camera, float speed) {
        layerObject = Make("layer");
        auto* layer = layerObject->AddComponent<MapLayerCtrl>();
        layer->mainCamera = engine::HandleOf(camera);
        layer->speedToLeft = speed;
        return layer;
    }

    engine::SceneObject* SpriteChild(const std::string& name, const Vector3& at) {
        // Made whole before it joins the layer, as a loaded child is.
        engine::SceneObject* child = Make(name);
        child->transform()->set_position(at);
        child->AddComponent<engine::SpriteRenderer>()->set_sprite(NamedSprite(name));
        // Keeps the world position, so the point passed in holds wherever the layer stands.
        // Joining also triggers the rebuild of the layer's lists, which looks for the sprite
        // renderer added above.
        child->transform()->SetParent(layerObject->transform(), true);
        return child;
    }

    engine::SceneObject* layerObject = nullptr;
};

// One frame moves 10 * 0.1 = 1 to the left, which would take the child from -99.5 to -100.5. It is
// put at 250 instead, and the overshoot is not carried over; the next frame moves it normally to
// 249. Height and depth stay as they were.
TEST_F(MapLayerTest, AChildPastTheLeftBorderLandsExactlyOnTheRightBorder) {
    MapLayerCtrl* layer = Layer(MainCamera(), 10.0f);
    engine::SceneObject* child = Make("c", layerObject);
    child->transform()->set_position(Vector3(-99.5f, 2.0f, 3.0f));
    ASSERT_TRUE(layer->children.has_value());
    Frames(1, 0.1f);
    EXPECT_EQ(child->transform()->position(), Vector3(250.0f, 2.0f, 3.0f));
    Frames(1, 0.1f);
    EXPECT_EQ(child->transform()->position().x, 249.0f);
}

// The list of children is an optional that stays empty until a change arrives. A child attached
// before the component was added therefore stands still, although the speed is already set.
TEST_F(MapLayerTest, ChildrenAtLoadWaitForTheFirstChangeAndAnEmptyLayerStops) {
    engine::Camera* camera = MainCamera();
    engine::SceneObject* root = Make("layer");
    engine::SceneObject* early = Make("early", root);
    auto* layer = root->AddComponent<MapLayerCtrl>();
    layer->mainCamera = engine::HandleOf(camera);
    layer->speedToLeft = 10.0f;
    Frames(1);
    EXPECT_FALSE(layer->children.has_value());
    EXPECT_EQ(early->transform()->position().x, 0.0f);

    // The second child brings the change, and the rebuild collects both, so the early one starts
    // to scroll along with it.
    engine::SceneObject* late = Make("late", root);
    ASSERT_EQ(layer->children->size(), 2u);
    Frames(1, 0.1f);
    EXPECT_EQ(early->transform()->position().x, -1.0f);
    EXPECT_EQ(late->transform()->position().x, -1.0f);

    // Removing the last child empties the optional again. The world position of -1 survives the
    // detaching, and the next frame no longer moves it.
    early->transform()->SetParent(nullptr);
    late->transform()->SetParent(nullptr);
    EXPECT_FALSE(layer->children.has_value());
    Frames(1, 0.1f);
    EXPECT_EQ(early->transform()->position().x, -1.0f);
}

// A speed of 0 leaves the positions to the test, so the renderer's switching can only come from
// where the sprite is placed.
TEST_F(MapLayerTest, SpritesAreCulledByTheirOwnSpheresWhileTheLayerStandsStill) {
    MapLayerCtrl* layer = Layer(MainCamera(), 0.0f);
    // Out of view and without a sprite renderer: scrolls (here: stands) and is never culled.
    engine::SceneObject* plain = Make("plain", layerObject);
    plain->transform()->set_position(Vector3(500, 0, 10));
    engine::SceneObject* sprite = SpriteChild("s", Vector3(0, 0, 10));
    auto* renderer = sprite->GetComponent<engine::SpriteRenderer>();
    // The lists run parallel to the children: a child without a sprite renderer keeps its place
    // with null entries, so one index fits all three lists.
    ASSERT_EQ(layer->sprites.size(), 2u);
    EXPECT_EQ(layer->sprites[0].get(), nullptr);
    EXPECT_EQ(layer->groups[0], nullptr);
    EXPECT_EQ(layer->spheresList[0], nullptr);
    ASSERT_NE(layer->spheresList[1], nullptr);
    EXPECT_FLOAT_EQ((*layer->spheresList[1])[0].radius, 0.5f);

    Frames(1);
    EXPECT_TRUE(renderer->enabled());
    sprite->transform()->set_position(Vector3(1000, 0, 10));
    Frames(1);
    EXPECT_FALSE(renderer->enabled());
    // The sphere follows its sprite in each frame. Left at the old position in front of the
    // camera, it would keep the renderer enabled at x = 1000.
    EXPECT_EQ((*layer->spheresList[1])[0].position, Vector3(1000, 0, 10));
    sprite->transform()->set_position(Vector3(1, 0, 10));
    Frames(1);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(plain->transform()->position(), Vector3(500, 0, 10));

    // Destroying the layer disposes its groups.
    engine::CullingGroup* group = layer->groups[1].get();
    engine::Object::DestroyImmediate(layer);
    EXPECT_TRUE(group->disposed());
}

// Turns its object a little about y every frame, before the billboards run.
class Spinner : public engine::Component {
public:
    // Ten degrees in each frame make a late follower visible: a billboard that copied the rotation
    // before this ran would lag 10 degrees behind.
    void Update() override { transform()->Rotate(Vector3(0, 10, 0)); }
};

// Three billboards are compared in the same frame as the turn they follow. Two copy the whole
// rotation of their target or camera, while the third is checked by its forward direction only.
TEST_F(MapLayerTest, BillboardsFollowAfterAnimation) {
    engine::Camera* camera = MainCamera();
    camera->sceneObject()->AddComponent<Spinner>();
    engine::SceneObject* target = Make("target");
    target->AddComponent<Spinner>();

    auto* faceTarget = Make("faceTarget")->AddComponent<FaceTargetOb>();
    faceTarget->SetTarget(target);
    auto* faceCam = Make("faceCam")->AddComponent<FaceMainCam>();
    auto* faceCamera = Make("faceCamera")->AddComponent<FaceMainCamera>();
    Frames(3);
    EXPECT_EQ(faceTarget->trans.get(), faceTarget->sceneObject());
    EXPECT_EQ(faceTarget->transform()->rotation(), target->transform()->rotation());
    EXPECT_EQ(faceCamera->transform()->rotation(), camera->transform()->rotation());
    const Vector3 forward = camera->transform()->forward();
    EXPECT_LT(Vector3::Distance(faceCam->transform()->forward(), forward), 1e-5f);
    // Shows that the camera has really turned: 30 degrees after three frames put its forward about
    // 0.52 away from +z. Without this, billboards that never move would pass too.
    EXPECT_GT(Vector3::Distance(forward, Vector3::forward), 0.1f);
}

// The main camera is looked up once, at the start. A camera that appears one frame later is not
// found any more, so the target stays null and the object keeps its rotation.
TEST_F(MapLayerTest, FaceMainCameraWithoutMainCameraAtItsStartNeverTurns) {
    auto* face = Make("face")->AddComponent<FaceMainCamera>();
    Frames(1);
    engine::Camera* camera = MainCamera();
    camera->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
    Frames(2);
    EXPECT_EQ(face->target.get(), nullptr);
    EXPECT_EQ(face->transform()->rotation(), Quaternion::identity);
}

// The keeper acts only when the texture is no longer created: it then creates it again and gives
// it to the camera. Until the loss, the camera's target texture is left alone.
TEST_F(MapLayerTest, CameraTextureSupRecreatesAfterDeviceLossAndCleansUpOnDestroy) {
    engine::Camera* camera = MainCamera();
    auto texture = std::make_shared<engine::RenderTexture>(512, 512, 24);
    auto* keeper = Make("keeper")->AddComponent<CameraTextureSup>();
    keeper->SetTexture(texture.get(), camera);
    Frames(1);
    EXPECT_EQ(camera->targetTexture().get(), nullptr);  // still created: nothing to do

    engine::RenderTexture::LoseDevice();
    EXPECT_FALSE(texture->IsCreated());
    Frames(1);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(camera->targetTexture().get(), texture.get());

    // The camera lets go of the texture at once, while the texture itself is destroyed at the end
    // of the frame. The test's own shared pointer keeps the object alive, so it can still be asked
    // whether it was destroyed.
    engine::Object::DestroyImmediate(keeper);
    EXPECT_EQ(camera->targetTexture().get(), nullptr);
    Frames(1);  // the texture goes at the end of the frame
    EXPECT_TRUE(texture->IsDestroyed());
}

}  // namespace

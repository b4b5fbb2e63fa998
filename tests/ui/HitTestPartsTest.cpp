// The toolkit parts that hit filters and map pointers stand on: the physics raycaster of the
// event system, the image's pixels per unit and drawn rect, the sprite mask's world box and the
// current pointer position.
#include <gtest/gtest.h>

#include "platform/assets/Sprite.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/sprites/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/PhysicsRaycaster.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

class HitTestParts : public UiTest {
protected:
    // A perspective camera at the origin looking along +z, with a physics raycaster.
    PhysicsRaycaster* MakeCamera() {
        auto object = SceneObject::Create("Camera");
        auto* camera = object->AddComponent<Camera>();
        camera->set_farClipPlane(100.0f);
        return object->AddComponent<PhysicsRaycaster>();
    }
    BoxCollider* Box(const char* name, Vector3 at, int layer) {
        auto object = SceneObject::Create(name);
        object->set_layer(layer);
        object->transform()->set_position(at);
        return object->AddComponent<BoxCollider>();
    }
    std::vector<RaycastResult> Cast(PhysicsRaycaster* raycaster, Vector2 at) {
        PointerEventData data(EventSystem::current());
        data.position = at;
        std::vector<RaycastResult> results;
        raycaster->Raycast(data, results);
        return results;
    }
    const Vector2 centre{kWidth / 2.0f, kHeight / 2.0f};
};

TEST_F(HitTestParts, PhysicsRaycasterReportsHitsNearestFirstWithinBothMasks) {
    MakeEventSystem();
    auto* raycaster = MakeCamera();
    Box("far", {0, 0, 20}, 0);
    Box("near", {0, 0, 10}, 8);
    Box("beyond", {0, 0, 150}, 0);  // past the far clip plane

    auto results = Cast(raycaster, centre);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].gameObject->name(), "near");
    EXPECT_NEAR(results[0].distance, 9.2f, 1e-4f);  // from the near plane at 0.3
    EXPECT_NEAR(results[0].worldPosition.z, 9.5f, 1e-4f);
    EXPECT_EQ(results[0].screenPosition, centre);
    EXPECT_EQ(results[0].module.get(), raycaster);
    EXPECT_EQ(results[1].gameObject->name(), "far");
    EXPECT_EQ(results[1].index, 1.0f);

    raycaster->set_eventMask(1 << 8);
    results = Cast(raycaster, centre);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].gameObject->name(), "near");
    raycaster->eventCamera()->set_cullingMask(1);  // layer 0 only: nothing left in both masks
    EXPECT_EQ(raycaster->finalEventMask(), 0);
    EXPECT_TRUE(Cast(raycaster, centre).empty());

    // Through the event system: the hit is what lies under the pointer.
    raycaster->set_eventMask(PhysicsRaycaster::kEverything);
    raycaster->eventCamera()->set_cullingMask(-1);
    PointerEventData data(EventSystem::current());
    data.position = centre;
    std::vector<RaycastResult> all;
    EventSystem::current()->RaycastAll(data, all);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().gameObject->name(), "near");
}

TEST_F(HitTestParts, PhysicsRaycasterWithoutACameraHitsNothing) {
    auto object = SceneObject::Create("NoCamera");
    auto* raycaster = object->AddComponent<PhysicsRaycaster>();
    Box("box", {0, 0, 10}, 0);
    EXPECT_EQ(raycaster->eventCamera(), nullptr);
    EXPECT_TRUE(Cast(raycaster, centre).empty());
}

TEST_F(HitTestParts, ImagePixelsPerUnitAndDrawnRect) {
    Canvas* canvas = MakeCanvas();
    auto* image = MakeRect<Image>("img", canvas->transform(), {60, 40});
    EXPECT_EQ(image->pixelsPerUnit(), 1.0f);  // no sprite
    auto texture = std::make_shared<Texture2D>(30, 20);
    image->set_sprite(Handle<Sprite>(std::make_shared<Sprite>(texture, Rect(0, 0, 30, 20),
                                                              Vector2(0.5f, 0.5f), 200.0f)));
    EXPECT_EQ(image->pixelsPerUnit(), 2.0f);
    const Rect drawn = image->GetPixelAdjustedRect();
    EXPECT_EQ(drawn.x, -30.0f);
    EXPECT_EQ(drawn.width, 60.0f);
    EXPECT_EQ(drawn.height, 40.0f);
}

TEST_F(HitTestParts, SpriteMaskBoundsFollowTheSpriteAndTransform) {
    auto object = SceneObject::Create("mask");
    auto* mask = object->AddComponent<SpriteMask>();
    object->transform()->set_position({5, 6, 7});
    EXPECT_EQ(mask->bounds().center, Vector3(5, 6, 7));
    EXPECT_EQ(mask->bounds().size(), Vector3::zero);
    auto texture = std::make_shared<Texture2D>(200, 100);
    mask->set_sprite(Handle<Sprite>(std::make_shared<Sprite>(texture, Rect(0, 0, 200, 100),
                                                             Vector2(0.0f, 0.0f), 100.0f)));
    object->transform()->set_localScale({2, 2, 1});
    Bounds box = mask->bounds();  // 2 x 1 units from the pivot at the lower left, scaled by 2
    EXPECT_NEAR(box.min().x, 5.0f, 1e-5f);
    EXPECT_NEAR(box.max().x, 9.0f, 1e-5f);
    EXPECT_NEAR(box.max().y, 8.0f, 1e-5f);
    object->transform()->set_rotation(Quaternion::Euler(0, 0, 90));
    box = mask->bounds();  // turned: 2 wide, 4 high, reaching left of the position
    EXPECT_NEAR(box.size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(box.size().y, 4.0f, 1e-4f);
    EXPECT_NEAR(box.max().x, 5.0f, 1e-4f);

    auto* renderer = object->AddComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->color(), Color::white);
    renderer->LoadFields({{"color", {1, 0.5, 0, 0.25}}});
    EXPECT_EQ(renderer->color(), Color(1, 0.5f, 0, 0.25f));
    EXPECT_THROW(renderer->LoadFields({{"color", {1, "red", 0, 1}}}), ArgumentError);
}

TEST_F(HitTestParts, ThePointerIsTheFirstTouchElseTheMouse) {
    Input::SetMousePosition({30, 40, 0});
    EXPECT_EQ(Input::pointerPosition(), Vector2(30, 40));
    Input::BeginTouch(3, {100, 200});
    Input::BeginTouch(1, {300, 50});
    EXPECT_EQ(Input::pointerPosition(), Vector2(100, 200));
    StepFrame();
    Input::EndTouch(3);
    EXPECT_EQ(Input::pointerPosition(), Vector2(100, 200));  // ended, still there this frame
    StepFrame();
    EXPECT_EQ(Input::pointerPosition(), Vector2(300, 50));
}

}  // namespace
}  // namespace engine::testing

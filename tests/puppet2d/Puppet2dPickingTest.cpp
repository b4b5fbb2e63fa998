// Part picking through the model's raycaster, the centre part's screen position and the camera
// the character is seen through.
#include <gtest/gtest.h>

#include "PuppetFixture.h"
#include "platform/core/Errors.h"

namespace puppet_test {
namespace {

using engine::Vector3;

class Puppet2dPickingTest : public PuppetFixture {};

struct PickCase {
    const char* what;
    Vector3 world;  // where the pointer points
    int touch;      // GetTouchPart with touch parts face, hand, body
    int drag;       // GetDragPart with drag parts face, hand, body
};

TEST_F(Puppet2dPickingTest, TouchTakesTheFirstListedPartAndDragTheLast) {
    MakeCharacter();
    character->SetTouchParts({"face", "hand", "body"});
    character->SetDragParts({"face", "hand", "body"});
    const PickCase cases[] = {
        {"hand in front of body", {0, 0, 0}, 2, 3},
        {"face over body", {0, 2.5f, 0}, 1, 3},
        {"unlisted hair only", {5, 0, 0}, 3, 0},
        {"nothing", {-7, -4, 0}, 0, 0},
    };
    for (const PickCase& c : cases) {
        PointAt(Pixel(c.world.x, c.world.y));
        EXPECT_EQ(character->GetTouchPart(), c.touch) << c.what;
        EXPECT_EQ(character->GetDragPart(), c.drag) << c.what;
    }
}

TEST_F(Puppet2dPickingTest, AHitBeforeAnyListWasSetIsAMissingObject) {
    MakeCharacter();
    PointAt(Pixel(-7, -4));  // nothing hit: no list needed
    EXPECT_EQ(character->GetTouchPart(), 0);
    EXPECT_EQ(character->GetDragPart(), 0);
    PointAt(Pixel(0, 0));
    EXPECT_THROW(character->GetTouchPart(), engine::NullReferenceError);
    EXPECT_THROW(character->GetDragPart(), engine::NullReferenceError);
}

TEST_F(Puppet2dPickingTest, CenterPartStoresTheScreenPositionOfTheBoundsCentre) {
    MakeCharacter();
    // face: bounds centre (0, 3, 0) + offset (1, 0.5, 0) = world (1, 3.5, 0), 10 in front.
    character->SetCenterPart("Drawables/face", Vector3(1, 0.5f, 0));
    EXPECT_NEAR(character->screenPos.x, 1280 + 144, 1e-2f);
    EXPECT_NEAR(character->screenPos.y, 720 + 144 * 3.5f, 1e-2f);
    EXPECT_NEAR(character->screenPos.z, 10, 1e-4f);
    // The part's placement counts: hand sits at z -1.
    character->SetCenterPart("Drawables/hand", Vector3::zero);
    EXPECT_NEAR(character->screenPos.x, 1280, 1e-2f);
    EXPECT_NEAR(character->screenPos.z, 9, 1e-4f);

    const Vector3 kept = character->screenPos;
    character->SetCenterPart("Drawables/tail", Vector3(1, 1, 1));  // no such part
    character->SetCenterPart("Drawables", Vector3(1, 1, 1));       // no drawable renderer
    EXPECT_EQ(character->screenPos, kept);
    EXPECT_EQ(character->GetDrawablePart("body"), model->transform()->Find("Drawables/body"));
    EXPECT_EQ(character->GetDrawablePart("tail"), nullptr);
}

TEST_F(Puppet2dPickingTest, CameraIsTheNearestActiveOneAboveElseTheMainCamera) {
    MakeCharacter();
    EXPECT_EQ(character->tgtCamera.get(), camera);

    auto stage = engine::SceneObject::Create("Stage");
    auto* stageCamera = stage->AddComponent<engine::Camera>();
    auto inner = engine::SceneObject::Create("Inner");
    inner->transform()->SetParent(stage->transform());
    auto* innerCamera = inner->AddComponent<engine::Camera>();
    innerCamera->set_enabled(false);  // skipped
    model->transform()->SetParent(inner->transform());
    EXPECT_EQ(character->tgtCamera.get(), stageCamera);

    innerCamera->set_enabled(true);
    model->transform()->SetParent(stage->transform());
    model->transform()->SetParent(inner->transform());
    EXPECT_EQ(character->tgtCamera.get(), innerCamera);

    model->transform()->SetParent(nullptr);
    EXPECT_EQ(character->tgtCamera.get(), camera);
}

}  // namespace
}  // namespace puppet_test

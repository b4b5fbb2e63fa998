// Drag-to-turn through the pointer relay and tilt input over the injected acceleration: the turn
// a 10-pixel drag asks for, its direction and its smoothing, drags without a press, the relay's
// callbacks taken over and given back, a missing relay; the tilt box and the flattened z.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "host/ui/EventTriggerListener.h"
#include "host/ui/input/GravitySensor.h"
#include "host/ui/input/SmoothRotateObject.h"
#include "platform/core/Quaternion.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::Quaternion;
using engine::Vector3;

// The surface carries both the relay and the turner, because SetUp looks for the relay on its own
// object, while the model to be turned is a separate object. Tests call SetUp with the model's
// transform, then send touches or direct relay calls, and compare the requested targetRotation
// with the rotation the model has reached.
class SmoothRotateObjectTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        eventSystem_ = MakeEventSystem();
        auto* canvas = MakeCanvas();
        surface = MakeRect<engine::Image>("Turner", canvas->transform(), {400, 400})->sceneObject();
        listener = surface->AddComponent<EventTriggerListener>();
        turner = surface->AddComponent<SmoothRotateObject>();
        model = engine::SceneObject::Create("Model");
        StepFrame();
    }
    Quaternion Rotation() const { return model->transform()->rotation(); }

    std::shared_ptr<engine::SceneObject> eventSystem_;
    engine::SceneObject* surface = nullptr;
    EventTriggerListener* listener = nullptr;
    SmoothRotateObject* turner = nullptr;
    std::shared_ptr<engine::SceneObject> model;
};

TEST_F(SmoothRotateObjectTest, ATenPixelDragInASixtiethAsksForMinus33DegreesReachedInThatFrame) {
    int scriptPresses = 0;
    // Added before SetUp on purpose: the count staying at zero shows that SetUp replaces the press
    // callback instead of joining it.
    listener->AddPointDownFunc(EventTriggerListener_PointerCall::FromFunctor(
        [&scriptPresses](std::shared_ptr<engine::SceneObject>,
                         std::shared_ptr<engine::PointerEventData>) { ++scriptPresses; }));
    turner->SetUp(*model->transform());
    EXPECT_EQ(turner->triggerListener.get(), listener);

    // The press gets a frame of its own, so the move that follows arrives as a drag of a finger
    // already down. The press alone sets isDragging.
    Input::BeginTouch(0, {400, 300});
    StepFrame(1.0f / 60.0f);
    EXPECT_TRUE(turner->isDragging);
    EXPECT_EQ(scriptPresses, 0);  // SetUp took the press callback over
    Input::MoveTouch(0, {410, 300});
    StepFrame(1.0f / 60.0f);

    float angle = 0;
    Vector3 axis;
    turner->targetRotation.ToAngleAxis(angle, axis);
    // The angle is speed * pixels * frame time, so 33.3 degrees for 10 pixels in 1/60 s means a
    // speed of about 200. The smoothing share, 200 / 60, is above 1, so the model arrives within
    // the same frame.
    EXPECT_NEAR(angle, 33.3f, 0.05f);
    // The angle comes out positive, so the direction of the turn shows only in the axis.
    EXPECT_NEAR(axis.y, -1.0f, 1e-4f);  // a negative turn about the local vertical
    EXPECT_NEAR(Quaternion::Angle(Rotation(), turner->targetRotation), 0.0f, 1e-2f);
    EXPECT_LT(model->transform()->forward().x, 0.0f);  // dragging right turns left

    Input::EndTouch(0);
    StepFrame(1.0f / 60.0f);
    EXPECT_FALSE(turner->isDragging);
}

TEST_F(SmoothRotateObjectTest, ADragWithoutAPressDoesNothingAndTheTurnIsSmoothedAtLowSpeed) {
    turner->SetUp(*model->transform());
    auto record = std::make_shared<engine::PointerEventData>(engine::EventSystem::current());
    record->position = {500, 300};
    // No press came before this call, so the drag must leave the target untouched.
    listener->OnDrag(*record);
    EXPECT_TRUE(Quaternion::Angle(turner->targetRotation, Quaternion::identity) < 1e-3f);

    turner->rotationSpeed = 6.0f;  // t = 6 / 60 = 0.1 of the way per frame
    // The press fixes the starting point at x = 500; the later 600 makes a drag of 100 pixels.
    listener->OnPointerDown(*record);
    record->position = {600, 300};
    StepFrame(1.0f / 60.0f);  // the drag's frame time is this frame's
    listener->OnDrag(*record);
    const float asked = Quaternion::Angle(turner->targetRotation, Quaternion::identity);
    EXPECT_NEAR(asked, 10.0f, 1e-2f);  // 6 * 100 / 60
    // The target is 10 degrees away and one frame covers a tenth of that, which leaves the model
    // at 1 degree.
    StepFrame(1.0f / 60.0f);
    EXPECT_NEAR(Quaternion::Angle(Rotation(), Quaternion::identity), 1.0f, 1e-2f);
}

TEST_F(SmoothRotateObjectTest, DestroyingTheComponentEmptiesTheRelaysThreeCallbacksOnly) {
    turner->SetUp(*model->transform());
    // A click callback is not one that SetUp takes over, so it has to survive the turner's
    // destruction.
    listener->AddPointClickFunc(EventTriggerListener_PointerCall::FromFunctor(
        [](std::shared_ptr<engine::SceneObject>, std::shared_ptr<engine::PointerEventData>) {}));
    engine::Object::DestroyImmediate(turner);
    EXPECT_TRUE(listener->onPointerDown.empty());
    EXPECT_TRUE(listener->onPointerUp.empty());
    EXPECT_TRUE(listener->onDrag.empty());
    EXPECT_FALSE(listener->onPointerClick.empty());
}

TEST_F(SmoothRotateObjectTest, SetUpWithoutARelayIsTheMissingObjectError) {
    auto bare = engine::SceneObject::Create("Bare");
    auto* alone = bare->AddComponent<SmoothRotateObject>();
    EXPECT_THROW(alone->SetUp(*model->transform()), engine::NullReferenceError);
    // The failed SetUp leaves no relay behind in the handle.
    EXPECT_FALSE(alone->triggerListener.alive());
}

class GravitySensorTest : public engine::testing::UiTest {};

TEST_F(GravitySensorTest, TheObjectFollowsTheTiltInsideItsBoxWithZFlattened) {
    auto object = engine::SceneObject::Create("Tilted");
    object->transform()->set_localPosition({10, 20, 5});
    auto* sensor = object->AddComponent<GravitySensor>();
    Input::SetAcceleration({0.5f, -1.0f, -1.0f});
    StepFrame();  // starts (the box around (10, 20)), then moves by acceleration times speed 2
    // The step is acceleration times 2, not scaled by frame time: 10 + 0.5 * 2 = 11 and 20 - 1 * 2
    // = 18. The z of 5 becomes 0.
    EXPECT_EQ(object->transform()->localPosition(), (Vector3{11, 18, 0}));
    // The box reaches 100 to each side of the starting point (10, 20), taken before the first
    // move.
    EXPECT_EQ(sensor->maxPos, (engine::Vector2{110, 120}));
    EXPECT_EQ(sensor->minPos, (engine::Vector2{-90, -80}));

    Input::SetAcceleration({100, 100, 0});
    // A new z of 3 shows that flattening happens on each update and not just at the start.
    object->transform()->set_localPosition({11, 18, 3});
    StepFrame();
    // Unlimited, the move would end at (211, 218); each axis is held at its own maximum.
    EXPECT_EQ(object->transform()->localPosition(), (Vector3{110, 120, 0}));
    Input::SetAcceleration({-1000, -1000, 0});
    StepFrame();
    EXPECT_EQ(object->transform()->localPosition(), (Vector3{-90, -80, 0}));

    sensor->InitRange();  // a new box around where it is
    Input::SetAcceleration({-10, 0, 0});
    StepFrame();
    // From -90 the step of -20 gives -110, which lies outside the old minimum of -90 but inside
    // the new one of -190.
    EXPECT_EQ(object->transform()->localPosition(), (Vector3{-110, -80, 0}));
    // The static getter returns the raw input, without the speed factor.
    EXPECT_EQ(GravitySensor::GetAcceleration(), (Vector3{-10, 0, 0}));
}

}  // namespace

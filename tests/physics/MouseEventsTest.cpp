// Mouse events on 3D colliders: hover, press, drags and release through the main camera, the
// pressed object keeping the gesture wherever the mouse goes, and handlers that fail, are
// disabled or destroy their object.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MouseEvents.h"
#include "platform/render/Camera.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Input;
using engine::Vector3;

// Plays mouse gestures frame by frame and checks which calls reach the recorders on 3D boxes. A
// test sets the position and buttons through Input, StepFrame runs one frame that delivers the
// events, and Take drains the lines heard. The recorders share this static list, so SetUp clears
// it along with the static state of Input and MouseEvents. The screen is 800 x 600 and the box
// lies straight ahead of the camera, so the mouse at (400, 300) is over it and at (10, 10) is off
// it.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

class Recorder : public engine::Component, public engine::IMouseHandler {
public:
    void OnMouseDown() override { Note("down"); }
    void OnMouseDrag() override { Note("drag"); }
    void OnMouseUp() override { Note("up"); }
    void OnMouseEnter() override { Note("enter"); }
    void OnMouseExit() override { Note("exit"); }

    // Both flags act on the press alone and after its line is recorded, so a failing or destroying
    // handler still shows up as "down".
    bool failOnDown = false;
    bool destroyOnDown = false;

private:
    void Note(const char* what) {
        Heard().push_back(sceneObject()->name() + " " + what);
        // The conversion to std::string matters: comparing two char pointers would compare
        // addresses and not the text.
        if (what == std::string("down") && failOnDown) {
            throw std::runtime_error("handler broke");
        }
        if (what == std::string("down") && destroyOnDown) {
            engine::Object::DestroyImmediate(sceneObject());
        }
    }
};

class MouseEventsTest : public physics_testing::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Input::Reset();
        engine::MouseEvents::Reset();
        Heard().clear();
        engine::Screen::Configure(800, 600, engine::ScreenOrientation::LandscapeLeft, 160.0f);
        engine::MouseEvents::InstallInFrameLoop();
        engine::MouseEvents::InstallInFrameLoop();  // a second install adds nothing
        camera_ = engine::SceneObject::Create("Main");
        // The events look through the camera with this tag; a later test takes the tag away to
        // leave the mouse without one.
        camera_->set_tag(engine::Camera::kMainCameraTag);
        camera_->AddComponent<engine::Camera>();
        box_ = Box("box", {0.0f, 0.0f, 10.0f});
    }
    void TearDown() override {
        // A button still held or an object still pressed would otherwise carry over into the next
        // test.
        Input::Reset();
        engine::MouseEvents::Reset();
        PhysicsTest::TearDown();
    }

    static engine::SceneObject* Box(const char* name, const Vector3& at) {
        auto object = engine::SceneObject::Create(name);
        object->transform()->set_position(at);
        object->AddComponent<engine::BoxCollider>()->set_size({2.0f, 2.0f, 2.0f});
        object->AddComponent<Recorder>();
        // The local shared_ptr ends here, so the pointer returned is not an owning one and is
        // valid only until the object is destroyed.
        return object.get();
    }
    static void MouseAt(float x, float y) { Input::SetMousePosition({x, y, 0.0f}); }
    static void StepFrame() {
        // The frame runs before the input is closed, so it still sees the press or release the
        // test has just set.
        Frame(1.0f / 60.0f);
        Input::EndFrame();
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(Heard());
        return taken;
    }

    std::shared_ptr<engine::SceneObject> camera_;
    engine::SceneObject* box_ = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(MouseEventsTest, ThePressedObjectGetsDragsAndTheReleaseWhereverTheMouseGoes) {
    MouseAt(400, 300);
    StepFrame();
    EXPECT_EQ(Take(), Lines{"box enter"});
    StepFrame();
    EXPECT_EQ(Take(), Lines{});  // hovering on: nothing new

    Input::PressMouseButton(0);
    StepFrame();
    EXPECT_EQ(Take(), Lines{"box down"});
    MouseAt(10, 10);  // off the box, button held
    StepFrame();
    // Hover and press are tracked apart: leaving the box gives its exit, and the held button still
    // gives it a drag. The drag then repeats each frame even if the mouse rests.
    EXPECT_EQ(Take(), (Lines{"box exit", "box drag"}));
    StepFrame();
    EXPECT_EQ(Take(), Lines{"box drag"});
    Input::ReleaseMouseButton(0);
    StepFrame();
    // The frame of the release gives the up alone, without a last drag, just as the frame of the
    // press gave no drag.
    EXPECT_EQ(Take(), Lines{"box up"});
    StepFrame();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(MouseEventsTest, APressOverNothingGivesNoDragsOrReleaseAndHoverMovesBetweenObjects) {
    // The boxes are 2 wide, so this one covers x from 2 to 4 and the first from -1 to 1; they do
    // not overlap.
    Box("other", {3.0f, 0.0f, 10.0f});  // right of the box on screen
    MouseAt(10, 10);
    Input::PressMouseButton(0);
    StepFrame();
    MouseAt(400, 300);
    StepFrame();
    Input::ReleaseMouseButton(0);
    StepFrame();
    // The press began over nothing, so moving onto the box with the button held gives a hover but
    // no down, drag or up.
    EXPECT_EQ(Take(), Lines{"box enter"});

    // Asking the camera for the screen point keeps the test independent of its field of view.
    const Vector3 right =
        camera_->GetComponent<engine::Camera>()->WorldToScreenPoint({3.0f, 0.0f, 10.0f});
    MouseAt(right.x, right.y);
    StepFrame();
    EXPECT_EQ(Take(), (Lines{"box exit", "other enter"}));
}

TEST_F(MouseEventsTest, WithoutAMainCameraNothingIsUnderTheMouse) {
    camera_->set_tag("Untagged");
    MouseAt(400, 300);
    Input::PressMouseButton(0);
    StepFrame();
    Input::ReleaseMouseButton(0);
    StepFrame();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(MouseEventsTest, AFailingHandlerIsLoggedDisabledOnesHearNothingAndDestroyedOnesNoRelease) {
    auto* first = box_->GetComponent<Recorder>();
    first->failOnDown = true;
    // The box now has three recorders: one that throws, one that works and one that is disabled.
    // Each notice should therefore give two lines.
    box_->AddComponent<Recorder>();
    box_->AddComponent<Recorder>()->set_enabled(false);
    MouseAt(400, 300);
    Input::PressMouseButton(0);
    StepFrame();
    EXPECT_EQ(Take(), (Lines{"box enter", "box enter", "box down", "box down"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handler broke"), std::string::npos) << errors[0];
    Input::ReleaseMouseButton(0);
    StepFrame();
    // A handler that threw on the press still takes part in the gesture and hears the release.
    EXPECT_EQ(Take(), (Lines{"box up", "box up"}));

    first->failOnDown = false;
    first->destroyOnDown = true;
    Input::PressMouseButton(0);
    StepFrame();
    // The lines of the press are dropped unchecked; what counts is that the destroyed object gets
    // no drag, exit or up in the two frames after it.
    Take();
    StepFrame();
    Input::ReleaseMouseButton(0);
    StepFrame();
    EXPECT_EQ(Take(), Lines{});
}

}  // namespace

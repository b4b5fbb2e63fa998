// The virtual joystick over injected touches, pad axes and pad keys on the virtual clock: which
// touch takes the stick (screen share, interface hits by the component's own test or the event
// system's), the position in the component's rect through the interface camera, the holding
// finger's frames and its release, the pad's priority and its seven button edges, and a missing
// event system.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/ui/input/StickController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

struct Report {
    Vector3 position;
    int id;
    // Within a thousandth of a pixel: the camera's projection rounds.
    bool operator==(const Report& other) const {
        return (position - other.position).magnitude() < 1e-3f && id == other.id;
    }
};

std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << report.position.ToString() << " id " << report.id;
}

struct PadCall {
    std::vector<float> axes;
    std::vector<bool> buttons;
};

class StickControllerTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        eventSystem_ = MakeEventSystem();
        // An orthographic interface camera 50 pixels right of the screen's centre: screen x maps
        // to world x + 50, so a conversion without it would be off by 50.
        camera_ = engine::SceneObject::Create("UICamera");
        auto* camera = camera_->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(300.0f);
        camera_->transform()->set_position({450.0f, 300.0f, -100.0f});
        canvas_ = MakeCanvas();
        // The stick's surface: the left half of the screen, an image that handles no clicks.
        stick = MakeRect<engine::Image>("Stick", canvas_->transform(), {400, 600}, {-200, 0})
                    ->sceneObject()
                    ->AddComponent<StickController>();
        MakeRect<engine::Button>("Button", canvas_->transform(), {100, 100}, {200, 0})
            ->sceneObject()
            ->AddComponent<engine::Image>();
        auto* parent =
            MakeRect<engine::Button>("Parent", canvas_->transform(), {100, 100}, {200, 200});
        parent->sceneObject()->AddComponent<engine::Image>();
        MakeRect<engine::Image>("Child", parent->transform(), {50, 50});
        StepFrame();
    }

    void Listen() {
        stick->SetStickModule(
            StickController_StickCall::FromFunctor([this](Vector3 position, int id) {
                reports.push_back({position, id});
            }));
    }
    void ListenToPad() {
        stick->SetJoyStickModule(StickController_PadCall::FromFunctor(
            [this](std::shared_ptr<std::vector<float>> axes,
                   std::shared_ptr<std::vector<bool>> buttons) {
                pads.push_back({*axes, *buttons});
            }));
    }
    // The touch in the stick's rect (centre at world (200, 300)) through the camera.
    static Vector3 Local(Vector2 screen) {
        return {screen.x + 50.0f - 200.0f, screen.y - 300.0f, 0};
    }
    std::vector<Report> Take() {
        std::vector<Report> taken;
        taken.swap(reports);
        return taken;
    }

    std::shared_ptr<engine::SceneObject> eventSystem_;
    std::shared_ptr<engine::SceneObject> camera_;
    engine::Canvas* canvas_ = nullptr;
    StickController* stick = nullptr;
    std::vector<Report> reports;
    std::vector<PadCall> pads;
};

struct TakeCase {
    const char* what;
    float rate;
    bool ownTest;
    Vector2 at;
    bool taken;
};

TEST_F(StickControllerTest, WhichTouchTakesTheStick) {
    const TakeCase cases[] = {
        {"on the stick's own image", 1.0f, true, {100, 100}, true},
        {"over nothing", 1.0f, true, {700, 100}, true},
        {"right half at rate 0.5", 0.5f, true, {700, 100}, false},
        {"left half at rate 0.5", 0.5f, true, {100, 100}, true},
        {"over a button", 1.0f, true, {600, 300}, false},
        {"over a child of a button", 1.0f, true, {600, 500}, false},
        {"event system: over the stick's image", 1.0f, false, {100, 100}, false},
        {"event system: over nothing", 1.0f, false, {700, 100}, true},
    };
    Listen();
    int finger = 0;
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        stick->StickBorderRate = c.rate;
        stick->UseOwnFuncDetectOverUI = c.ownTest;
        Input::BeginTouch(++finger, c.at);
        StepFrame();
        if (c.taken) {
            EXPECT_EQ(Take(), (std::vector<Report>{{Local(c.at), finger}}));
            EXPECT_EQ(stick->PressFinger, finger);
            EXPECT_TRUE(stick->FirstPress);
        } else {
            EXPECT_EQ(Take(), std::vector<Report>{});
            EXPECT_EQ(stick->PressFinger, -1);
        }
        Input::EndTouch(finger);
        StepFrame();
        StepFrame();
        Take();
        ASSERT_EQ(stick->PressFinger, -1);
    }
}

TEST_F(StickControllerTest, TheHoldingFingerAloneIsFollowedAndItsLiftIsOneRelease) {
    Listen();
    Input::BeginTouch(3, {100, 100});
    StepFrame();
    EXPECT_EQ(Take(), (std::vector<Report>{{Local({100, 100}), 3}}));
    EXPECT_TRUE(stick->FirstPress);

    Input::BeginTouch(4, {150, 150});  // a second finger is ignored
    StepFrame();
    EXPECT_EQ(Take(), (std::vector<Report>{{Local({100, 100}), 3}}));
    EXPECT_FALSE(stick->FirstPress);
    Input::MoveTouch(3, {120, 110});
    StepFrame();
    EXPECT_EQ(Take(), (std::vector<Report>{{Local({120, 110}), 3}}));
    Input::EndTouch(4);
    StepFrame();
    EXPECT_EQ(Take(), (std::vector<Report>{{Local({120, 110}), 3}}));

    Input::EndTouch(3);
    StepFrame();  // the ended touch is still there this frame
    EXPECT_EQ(Take(), (std::vector<Report>{{Local({120, 110}), 3}}));
    StepFrame();
    EXPECT_EQ(Take(), (std::vector<Report>{{Vector3::zero, -1}}));
    EXPECT_FALSE(stick->FirstPress);
    StepFrame();
    StepFrame();
    EXPECT_EQ(Take(), std::vector<Report>{});

    Input::BeginTouch(5, {50, 50});
    StepFrame();
    EXPECT_EQ(Take(), (std::vector<Report>{{Local({50, 50}), 5}}));
    EXPECT_TRUE(stick->FirstPress);
}

TEST_F(StickControllerTest, APadAxisHoldsTheStickWithoutTouchTrackingUntilItCentres) {
    Listen();
    ListenToPad();
    Input::SetAxis("Horizontal", 0.5f);
    Input::BeginTouch(1, {100, 100});
    StepFrame();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].axes, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(stick->PressFinger, StickController::kPadFinger);
    EXPECT_EQ(Take(), std::vector<Report>{});

    Input::SetAxis("Horizontal", 0.0f);
    Input::EndTouch(1);
    StepFrame();
    EXPECT_EQ(pads.size(), 1u);  // centred and no button: no pad call
    EXPECT_EQ(Take(), (std::vector<Report>{{Vector3::zero, -1}}));
    StepFrame();
    EXPECT_EQ(Take(), std::vector<Report>{});
    EXPECT_EQ(stick->PressFinger, -1);
}

TEST_F(StickControllerTest, APadButtonAloneRunsThePadAndTheTouchTrackingInOneUpdate) {
    Listen();
    ListenToPad();
    Input::PressKey(KeyCode::JoystickButton1);
    Input::BeginTouch(2, {100, 100});
    StepFrame();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].buttons, (std::vector<bool>{false, false, true, false, false, false, false}));
    EXPECT_EQ(Take(), (std::vector<Report>{{Local({100, 100}), 2}}));
}

TEST_F(StickControllerTest, TheSevenButtonFlagsFollowTheirOrder) {
    struct Edge {
        KeyCode key;
        bool press;
        size_t flag;
    };
    const Edge edges[] = {
        {KeyCode::JoystickButton0, true, 0}, {KeyCode::JoystickButton0, false, 1},
        {KeyCode::JoystickButton1, true, 2}, {KeyCode::JoystickButton1, false, 3},
        {KeyCode::JoystickButton2, true, 4}, {KeyCode::JoystickButton2, false, 5},
        {KeyCode::JoystickButton7, true, 6}, {KeyCode::JoystickButton7, false, 7},
        {KeyCode::JoystickButton3, true, 7}, {KeyCode::JoystickButton3, false, 7},
    };
    ListenToPad();  // no stick callback: the pad alone
    for (const Edge& edge : edges) {
        SCOPED_TRACE(static_cast<int>(edge.key) * 10 + edge.press);
        pads.clear();
        edge.press ? Input::PressKey(edge.key) : Input::ReleaseKey(edge.key);
        StepFrame();
        if (edge.flag == 7) {  // not one of the seven: no call
            EXPECT_TRUE(pads.empty());
            continue;
        }
        ASSERT_EQ(pads.size(), 1u);
        std::vector<bool> expected(7, false);
        expected[edge.flag] = true;
        EXPECT_EQ(pads[0].buttons, expected);
        EXPECT_EQ(stick->PressFinger, -1);
    }
}

TEST_F(StickControllerTest, MissingSceneObjects) {
    // Without the interface camera the conversion is the overlay one.
    engine::Object::DestroyImmediate(camera_.get());
    auto* other = MakeRect<engine::Image>("Other", canvas_->transform(), {400, 600}, {-200, 0})
                      ->sceneObject()
                      ->AddComponent<StickController>();
    std::vector<Report> heard;
    other->SetStickModule(
        StickController_StickCall::FromFunctor([&heard](Vector3 position, int id) {
            heard.push_back({position, id});
        }));
    Input::BeginTouch(1, {100, 100});
    StepFrame();
    EXPECT_EQ(heard, (std::vector<Report>{{{-100.0f, -200.0f, 0.0f}, 1}}));
    Input::EndTouch(1);
    StepFrame();
    StepFrame();

    // Without the event system the hit test is the missing-object error, logged per frame.
    other->ClearStickFunc();
    engine::Object::DestroyImmediate(eventSystem_.get());
    auto* lonely = MakeRect<engine::Image>("Lonely", canvas_->transform(), {400, 600}, {-200, 0})
                       ->sceneObject()
                       ->AddComponent<StickController>();
    lonely->SetStickModule(StickController_StickCall::FromFunctor([](Vector3, int) {}));
    errors.clear();
    Input::BeginTouch(2, {100, 100});
    StepFrame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Object reference not set"), std::string::npos) << errors[0];
    EXPECT_THROW(lonely->IsPointerOverUIObject({1, 1}), engine::NullReferenceError);
    EXPECT_EQ(lonely->PressFinger, -1);
}

}  // namespace

// Model click and drag: a model with a box collider dragged through a perspective interface
// camera by the platform's mouse events (its screen depth kept), the missing camera, the touch
// movement log; the invisible click area and its event.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/ui/input/ModelClick.h"
#include "host/ui/input/ModelDrag.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MouseEvents.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::Vector3;

// Feeds mouse and touch input into a 3D model and taps into an interface area, then checks
// positions, flags, log lines and click counts after stepped frames. Input set between frames
// takes effect in the next StepFrame, so each change is followed by one before anything is
// checked. The model tests depend on the mouse events being installed in the frame loop and on a
// camera tagged as main; the click area instead goes through the canvas and the event system.
class ModelClickTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The mouse event state is static and would carry over between tests, so it is cleared on
        // both sides, here before the install.
        engine::MouseEvents::Reset();
        engine::MouseEvents::InstallInFrameLoop();
    }
    void TearDown() override {
        engine::MouseEvents::Reset();
        UiTest::TearDown();
    }
    // A perspective camera at the origin looking along +z, the main camera for the raycast.
    engine::Camera* MakeCamera(const char* name) {
        auto object = engine::SceneObject::Create(name);
        object->set_tag(engine::Camera::kMainCameraTag);
        return object->AddComponent<engine::Camera>();
    }
    ModelClick* MakeModel() {
        auto object = engine::SceneObject::Create("Model");
        object->transform()->set_position({0, 0, 10});
        object->AddComponent<engine::BoxCollider>()->set_size({2, 2, 2});
        return object->AddComponent<ModelClick>();
    }
    static void MouseAt(float x, float y) { Input::SetMousePosition({x, y, 0}); }
};

TEST_F(ModelClickTest, APressAndDragsMoveTheModelWithThePointerAtItsScreenDepth) {
    engine::Camera* camera = MakeCamera("UICamera");
    ModelClick* model = MakeModel();
    StepFrame();  // starts: finds the camera
    ASSERT_EQ(model->uicamera.get(), camera);

    MouseAt(410, 305);  // on the box, off its centre
    Input::PressMouseButton(0);
    StepFrame();
    // The offset from pointer to model centre that the drag must keep. The model starts at the
    // screen centre, so it is about (400 - 410, 300 - 305) = (-10, -5), and a drag to (500, 350)
    // should leave the centre near (490, 345).
    const Vector3 grip =
        camera->WorldToScreenPoint(model->transform()->position()) - Vector3{410, 305, 0};
    EXPECT_FALSE(model->isDrag);
    // The second target starts from the already moved model, so an offset that drifted from drag
    // to drag would show.
    for (const auto& to : {engine::Vector2{500, 350}, engine::Vector2{200, 100}}) {
        const float depth = camera->WorldToScreenPoint(model->transform()->position()).z;
        MouseAt(to.x, to.y);
        StepFrame();
        const Vector3 screen = camera->WorldToScreenPoint(model->transform()->position());
        EXPECT_NEAR(screen.z, depth, 1e-3f);
        EXPECT_NEAR(screen.x - to.x, grip.x, 0.5f);
        EXPECT_NEAR(screen.y - to.y, grip.y, 0.5f);
        EXPECT_TRUE(model->isDrag);
    }
    Input::ReleaseMouseButton(0);
    StepFrame();
    EXPECT_FALSE(model->isDrag);
}

TEST_F(ModelClickTest, WithoutTheInterfaceCameraPressesAndDragsOnlySetIsDrag) {
    // Still tagged as main, so the mouse events reach the box; only the name differs from the
    // camera the model looks for.
    MakeCamera("MainOnly");
    ModelClick* model = MakeModel();
    StepFrame();
    MouseAt(400, 300);
    Input::PressMouseButton(0);
    StepFrame();
    EXPECT_FALSE(model->isDrag);
    MouseAt(600, 300);
    StepFrame();
    EXPECT_TRUE(model->isDrag);  // the first drag
    EXPECT_EQ(model->transform()->position(), (Vector3{0, 0, 10}));
    Input::ReleaseMouseButton(0);
    StepFrame();
    EXPECT_FALSE(model->isDrag);
}

TEST_F(ModelClickTest, TheFirstTouchsMovementIsLoggedWithTwoDecimals) {
    MakeModel();
    Input::BeginTouch(0, {100, 100});
    StepFrame();
    logLines.clear();
    // The logged values are the differences from the starting touch: 101.5 - 100 = 1.50 and 97.75
    // - 100 = -2.25.
    Input::MoveTouch(0, {101.5f, 97.75f});
    StepFrame();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("touchDeltaPosition == (1.50, -2.25)"), std::string::npos)
        << logLines[0];
    StepFrame();  // resting: nothing
    EXPECT_EQ(logLines.size(), 1u);
}

class ModelDragTest : public engine::testing::UiTest {};

TEST_F(ModelDragTest, InitMakesAnInvisibleClickAreaWhoseClickRaisesTheEventOnce) {
    auto system = MakeEventSystem();
    auto* canvas = MakeCanvas();
    auto* area = MakeRect("Area", canvas->transform(), {50, 50})->sceneObject();
    auto* drag = area->AddComponent<ModelDrag>();
    int clicks = 0;
    // Registered before Init, so Init has to keep the listeners already on the event.
    drag->onModelClick->AddListener(engine::Callback<void()>::FromFunctor([&clicks] { ++clicks; }));
    // A size unlike the final one, to show that Init sets its own.
    area->GetComponent<engine::RectTransform>()->set_sizeDelta({50, 50});
    drag->Init();
    auto* image = area->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->color(), (engine::Color{1, 1, 1, 0}));
    EXPECT_TRUE(image->raycastTarget());
    EXPECT_EQ(area->GetComponent<engine::RectTransform>()->sizeDelta(), (engine::Vector2{4, 6}));
    ASSERT_NE(area->GetComponent<engine::Button>(), nullptr);

    StepFrame();
    // The area covers x 398 to 402 and y 297 to 303 around the centre. The later tap at (410, 300)
    // misses it, though it would have hit the earlier 50 by 50 size.
    Tap(0, {401, 302});
    EXPECT_EQ(clicks, 1);
    Tap(0, {410, 300});  // outside the 4 by 6 area
    EXPECT_EQ(clicks, 1);
}

}  // namespace

// The input components as scripts see them after the registry's pass: real script functions as
// the joystick's, the slide surface's and the swipe's callbacks, fed by injected touches, keys
// and the accelerometer; the interface-hit test given a touch; the model click area's event; the
// tilt's static read and its two box resets; SetUp's failure as a script error; the examples of
// docs/ui.md's input section.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/EventTriggerListener.h"
#include "host/ui/input/GravitySensor.h"
#include "host/ui/input/HorizontalSlip.h"
#include "host/ui/input/ModelDrag.h"
#include "host/ui/input/PinchZoom.h"
#include "host/ui/input/SlideController.h"
#include "host/ui/input/SmoothRotateObject.h"
#include "host/ui/input/StickController.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/ui/UiFixture.h"
#include "tests/support/DocExamples.h"

namespace {

using engine::Input;

// Each input component exists both as a C++ pointer and as a script global, so a test can set it
// up from a script, feed it through Input and read the result from either side. The canvas
// measures from its centre, so on an 800 by 600 screen a rect at (x, y) is centred on pixel (400 +
// x, 300 + y).
class InputBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // An error raised inside a script callback is reported to the log instead of reaching the
        // test, so it has to be collected here. Other levels are dropped. The writer captures
        // this, so TearDown must take it away again.
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            if (level == engine::LuaLogLevel::Error) {
                scriptErrors.emplace_back(text);
            }
        });
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        eventSystem_ = MakeEventSystem();
        canvas_ = MakeCanvas();
        // The stick's surface covers the left half; a button sits on the right.
        stick = MakeRect<engine::Image>("Stick", canvas_->transform(), {400, 600}, {-200, 0})
                    ->sceneObject()
                    ->AddComponent<StickController>();
        // Its position of (200, 0) puts the button's centre on pixel (600, 300), spanning 550 to
        // 650 by 250 to 350; the hit tests below depend on those numbers.
        auto* button =
            MakeRect<engine::Button>("Button", canvas_->transform(), {100, 100}, {200, 0});
        button->sceneObject()->AddComponent<engine::Image>();
        slide = MakeRect<engine::Image>("Slide", canvas_->transform(), {10, 10}, {-390, -290})
                    ->sceneObject()
                    ->AddComponent<SlideController>();
        drag = MakeRect("Area", canvas_->transform(), {10, 10}, {0, 250})
                   ->sceneObject()
                   ->AddComponent<ModelDrag>();
        sensorObject_ = engine::SceneObject::Create("Tilted");
        sensorObject_->transform()->set_localPosition({5, 5, 0});
        sensor = sensorObject_->AddComponent<GravitySensor>();
        turnObject_ = engine::SceneObject::Create("Turner");
        turner = turnObject_->AddComponent<SmoothRotateObject>();
        slip = engine::SceneObject::Create("Slip")->AddComponent<HorizontalSlip>();
        pinch = engine::SceneObject::Create("Pinch")->AddComponent<PinchZoom>();
        Chunks().SetGlobal("stick", stick);
        Chunks().SetGlobal("slide", slide);
        Chunks().SetGlobal("drag", drag);
        Chunks().SetGlobal("sensor", sensor);
        Chunks().SetGlobal("turner", turner);
        Chunks().SetGlobal("slip", slip);
        Chunks().SetGlobal("pinch", pinch);
        Chunks().SetGlobal("button", button->GetComponent<engine::RectTransform>());
        Chunks().SetGlobal("model", turnObject_->transform());
        // One frame is run so that the components have started before a test changes them.
        StepFrame();
    }
    // The script state is closed first, while the scene and the log writer are still there, so
    // errors from closing it can still be recorded. The writer goes next because it refers to this
    // fixture.
    void TearDown() override {
        state_.reset();
        engine::LuaLog::SetWriter({});
        UiTest::TearDown();
    }

    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    // The leading "=" makes Lua use the rest as the chunk's name without decoration, so messages
    // start with "input:", which the slide test checks for.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=input"}; }

    std::unique_ptr<engine::LuaState> state_;
    std::shared_ptr<engine::SceneObject> eventSystem_;
    std::shared_ptr<engine::SceneObject> sensorObject_;
    std::shared_ptr<engine::SceneObject> turnObject_;
    engine::Canvas* canvas_ = nullptr;
    StickController* stick = nullptr;
    SlideController* slide = nullptr;
    ModelDrag* drag = nullptr;
    GravitySensor* sensor = nullptr;
    SmoothRotateObject* turner = nullptr;
    HorizontalSlip* slip = nullptr;
    PinchZoom* pinch = nullptr;
    std::vector<std::string> scriptErrors;
};

// The script function gets the offset from the stick's centre and the finger's id. The surface is
// centred on pixel (200, 300), so a touch at (150, 100) is heard as (-50, -200). After the release
// comes one more call with a zero vector and finger -1, the idle value.
TEST_F(InputBindingsTest, TheStickFunctionHearsAVectorAndTheFingerFromInjectedTouches) {
    Run(R"(
        heard = {}
        stick:SetStickFunc(function(pos, id)
            heard[#heard + 1] = string.format("%g %g %g %d", pos.x, pos.y, pos.z, id)
        end)
        assert(stick.PressFinger == -1 and stick.StickBorderRate == 1)
        stick.StickBorderRate = 0.5
    )");
    Input::BeginTouch(7, {150, 100});
    StepFrame();
    Input::EndTouch(7);
    StepFrame();
    // This further frame is needed for the closing zero call; the frame with the touch's end still
    // reports the last offset.
    StepFrame();
    EXPECT_EQ(Eval("table.concat(heard, ',')"), "-50 -200 0 7,-50 -200 0 7,0 0 0 -1");
    EXPECT_EQ(Eval("stick.FirstPress"), "false");
    Run("stick:ClearStickFunc()");
    EXPECT_TRUE(stick->updateFunc.empty());
    // One argument is written, but the colon passes the stick itself as the first, so the message
    // counts two.
    EXPECT_EQ(ErrorOf("stick:ClearStickFunc(1)"), "no overload for method takes '2' arguments");
}

// The arrays arrive as host arrays and are indexed from 0, unlike Lua tables.
TEST_F(InputBindingsTest, ThePadFunctionHearsAFloatArrayAndABoolArray) {
    Run(R"(
        pads = {}
        stick:SetJoyStickModule(function(axes, buttons)
            pads[#pads + 1] = string.format("%d %g %g %d %s %s", #axes, axes[0], axes[1],
                                            #buttons, tostring(buttons[2]), tostring(buttons[0]))
        end)
        moves = 0
        stick:SetStickModule(System.Action_engine_Vector3_int(function() moves = moves + 1 end))
    )");
    Input::SetAxis("Vertical", -1.0f);
    Input::PressKey(engine::KeyCode::JoystickButton1);
    StepFrame();
    // The unset horizontal axis comes first as 0, then the vertical -1. JoystickButton1 turns up
    // at index 2 of the seven buttons, not at index 1.
    EXPECT_EQ(Eval("table.concat(pads, ',')"), "2 0 -1 7 true false");
    EXPECT_EQ(Eval("stick.PressFinger"), "10");
    // The function given to SetStickModule is not called for this pad input; it goes to the
    // SetJoyStickModule function.
    EXPECT_EQ(Eval("moves"), "0");
}

// With the stick's own check on, a touch on the stick's own image does not count as being over the
// interface, otherwise the stick would block itself. With the check off, the same touch does
// count.
TEST_F(InputBindingsTest, TheHitTestsAnswerForATouchAndAPosition) {
    Input::BeginTouch(0, {600, 300});  // over the button
    Input::BeginTouch(1, {100, 100});  // over the stick's own image
    StepFrame();
    EXPECT_EQ(Eval("stick:IsPointerOverUIObjectByTouch(engine.Input.GetTouch(0))"), "true");
    EXPECT_EQ(Eval("stick:IsPointerOverUIObjectByTouch(engine.Input.GetTouch(1))"), "false");
    Run("stick.UseOwnFuncDetectOverUI = false");
    EXPECT_EQ(Eval("stick:IsPointerOverUIObjectByTouch(engine.Input.GetTouch(1))"), "true");
    EXPECT_EQ(Eval("stick:IsPointerOverUIObject({ x = 600, y = 300 })"), "true");
    // The point (700, 500) lies right of the button, which ends at x = 650, and above it, so
    // nothing is hit.
    EXPECT_EQ(Eval("stick:IsPointerOverUIObject({ x = 700, y = 500 })"), "false");
}

// The drag function fails on purpose. Its error must end in the log with a traceback, and the
// stick function must still get its delta.
TEST_F(InputBindingsTest, SlideSurfaceAndSwipeCallbacksFromScriptFunctions) {
    Run(R"(
        deltas = {}
        slide:SetStickFunc(function(d) deltas[#deltas + 1] = d.x .. "/" .. d.y end)
        slide:AddDragFunc(function(object, e) error("slide broke") end)
        local e = engine.PointerEventData.New(engine.EventSystem.current)
        e.delta = { x = 3, y = -4 }
        slide:OnBeginDrag(e)
        slide:OnDrag(e)
        swipes = ""
        slip.rightSliderFunc = function() swipes = swipes .. "right" end
        slip.distance = 20
    )");
    StepFrame();
    EXPECT_EQ(Eval("table.concat(deltas, ',')"), "3/-4");
    // OnBeginDrag and OnDrag were both called, yet there is one error, so the drag function ran
    // for OnDrag alone.
    ASSERT_EQ(scriptErrors.size(), 1u);
    // Comparing rfind(text, 0) with 0 tests for a prefix: the message must begin with the
    // callback's name, then the chunk's.
    EXPECT_EQ(scriptErrors[0].rfind("OnDrag:input:", 0), 0u) << scriptErrors[0];
    EXPECT_NE(scriptErrors[0].find("slide broke\nstack traceback:"), std::string::npos);

    Input::BeginTouch(0, {700, 500});
    StepFrame();
    // The finger moves 720 - 700 = 20 pixels, exactly slip.distance, so reaching the distance is
    // enough. The move and the release fall in the same frame, and the swipe must still see the
    // last position.
    Input::MoveTouch(0, {720, 500});
    Input::EndTouch(0);
    StepFrame();
    EXPECT_EQ(Eval("swipes"), "right");
    EXPECT_EQ(Eval("slip.distance"), "20");
}

TEST_F(InputBindingsTest, TheModelClickEventCallsItsListenerOnceAClick) {
    Run(R"(
        clicks = 0
        drag:Init()
        drag.onModelClick:AddListener(function() clicks = clicks + 1 end)
    )");
    StepFrame();
    // The area's centre at (0, 250) on the canvas is pixel (400, 550).
    Tap(0, {400, 550});
    EXPECT_EQ(Eval("clicks"), "1");
    EXPECT_EQ(ErrorOf("drag:Init(1)"), "no overload for method takes '2' arguments");
}

// GetAcceleration is called with a dot on the type, without a sensor. InitRange and Start both
// build the box around the object's current position.
TEST_F(InputBindingsTest, TheTiltsStaticReadAndBothBoxResets) {
    Input::SetAcceleration({0.25f, -0.5f, -1.0f});
    EXPECT_EQ(Eval("GravitySensor.GetAcceleration().x .. ',' .. "
                   "GravitySensor.GetAcceleration().y .. ',' .. GravitySensor.GetAcceleration().z"),
              "0.25,-0.5,-1");
    Run(R"(
        sensor.range = { x = 1, y = 2 }
        sensor.speed = 1
    )");
    sensorObject_->transform()->set_localPosition({40, 50, 0});
    Run("sensor:InitRange()");
    // The upper corner is position plus range: 40 + 1 = 41 and 50 + 2 = 52. No frame runs in
    // between, so the position is still the one just set.
    EXPECT_EQ(sensor->maxPos, (engine::Vector2{41, 52}));
    sensorObject_->transform()->set_localPosition({-10, 0, 0});
    Run("sensor:Start()");
    // The lower corner is position minus range: -10 - 1 = -11 and 0 - 2 = -2. The box moved with
    // the object, so Start does not keep the earlier one.
    EXPECT_EQ(sensor->minPos, (engine::Vector2{-11, -2}));
    EXPECT_EQ(Eval("sensor.range.y"), "2");
}

// SetUp needs an EventTriggerListener on the turner's own object. Without one it raises the
// missing-object error, which the script sees as its own; once the listener is added, the same
// call succeeds and fills onDrag.
TEST_F(InputBindingsTest, SetUpWithoutARelayIsAScriptErrorAndWithOneInstallsTheHandlers) {
    EXPECT_EQ(ErrorOf("turner:SetUp(model)"),
              "Object reference not set to an instance of an object.");
    auto* listener = turnObject_->AddComponent<EventTriggerListener>();
    Run("turner:SetUp(model) turner.rotationSpeed = 100");
    EXPECT_FALSE(listener->onDrag.empty());
    EXPECT_FLOAT_EQ(turner->rotationSpeed, 100.0f);
    Run(R"(
        pinch.rectTransforms = { button }
        pinch.max = 2
        assert(pinch.rectTransforms.Length == 1 and pinch.processing == false)
    )");
    // The script's table has become a host array, and this must hold before the next line
    // dereferences it.
    ASSERT_TRUE(pinch->rectTransforms);
    EXPECT_EQ(pinch->rectTransforms->size(), 1u);
}

// The script examples of docs/ui.md's input section run as they stand.
TEST_F(InputBindingsTest, DocsExamplesRun) {
    // An example that calls the turner's SetUp would fail without this listener, as the test above
    // shows.
    turnObject_->AddComponent<EventTriggerListener>();
    const std::vector<std::string> blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "Input components");
    // The blocks run in order in one script state, so globals set by one remain visible to the
    // next.
    for (const std::string& block : blocks) {
        EXPECT_NO_THROW(Run(block)) << block;
    }
    // If the section were renamed or its fences changed, the loop would run over nothing and pass;
    // the minimum catches that.
    EXPECT_GE(blocks.size(), 3u);
}

}  // namespace

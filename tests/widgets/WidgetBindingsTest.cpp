// The pointer relay and the touch watcher as scripts see them after the registry's pass: real
// script functions converted to the relay's callbacks, events from scripts and from injected
// touches, the warnings of failing script callbacks, argument-count failures, and the watcher
// that the entry component adds.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/EventTriggerListener.h"
#include "host/ui/GlobalClickEventMgr.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/ScriptChunks.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"
#include "tests/support/DocExamples.h"

namespace {

using engine::Input;

// Runs Lua chunks against bound widget classes and compares what the scripts heard with the C++
// side. The fixture binds a fresh script state, places one image under an event system and
// publishes it to scripts as the global go. A test registers script functions, feeds in pointer,
// axis or touch input, steps a frame so that the events are dispatched, then reads script globals
// back as text through Eval. Warnings are collected through the log writer, since a failing
// callback surfaces there and not as an exception.
class WidgetBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The writer captures this fixture, so TearDown has to replace it before the fixture is
        // gone. Other log levels are dropped.
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            if (level == engine::LuaLogLevel::Warning) {
                warnings.emplace_back(text);
            }
        });
        // Set up before any chunk runs, so that script functions can be converted as soon as a
        // listener receives one.
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        eventSystem_ = MakeEventSystem();
        auto* canvas = MakeCanvas();
        // The centred 200 x 100 image lies under the point {400, 300} used by the taps and the
        // mouse.
        target_ = MakeRect<engine::Image>("Target", canvas->transform(), {200, 100})->sceneObject();
        SetGlobal("go", target_);
        StepFrame();
    }
    void TearDown() override {
        // The script state goes first, while the scene objects its values refer to still exist and
        // the writer is still in place.
        state_.reset();
        engine::LuaLog::SetWriter({});
        UiTest::TearDown();
    }

    template <class T>
    void SetGlobal(const char* name, T* object) {
        Chunks().SetGlobal(name, object);
    }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    // Each call makes a new helper over the same state, so globals set by one chunk are seen by
    // the next. In Lua a leading = makes the rest the literal chunk name, which is why error
    // positions begin with \"widgets:\".
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=widgets"}; }

    std::unique_ptr<engine::LuaState> state_;
    std::shared_ptr<engine::SceneObject> eventSystem_;
    engine::SceneObject* target_ = nullptr;
    std::vector<std::string> warnings;
};

TEST_F(WidgetBindingsTest, GetGivesOneListenerAndAScriptClickReachesTheFunction) {
    // The script makes this first event itself with pointer id 9 and calls the handler directly,
    // so it tests the binding without the event system.
    Run(R"(
        local a = EventTriggerListener.Get(go)
        local b = EventTriggerListener.Get(go)
        assert(a == b)
        assert(tostring(a):find("EventTriggerListener", 1, true))
        clicks = {}
        a:AddPointClickFunc(function(object, e)
            clicks[#clicks + 1] = { object = object, id = e.pointerId }
        end)
        local e = engine.PointerEventData.New(engine.EventSystem.current)
        e.pointerId = 9
        a:OnPointerClick(e)
        assert(#clicks == 1 and clicks[1].object == go and clicks[1].id == 9)
    )");
    EXPECT_EQ(target_->GetComponents<EventTriggerListener>().size(), 1u);
    Tap(0, {400, 300});
    EXPECT_EQ(Eval("#clicks"), "2");
    // In Lua, and yields its second operand when the first is true, so this gives the id for the
    // right object and \"false\" for a wrong one.
    EXPECT_EQ(Eval("clicks[2].object == go and clicks[2].id"), "0");

    // Passing nil empties the callback instead of adding to it, so the next tap leaves the count
    // at 2.
    Run("EventTriggerListener.Get(go):AddPointClickFunc(nil)");
    EXPECT_TRUE(target_->GetComponent<EventTriggerListener>()->onPointerClick.empty());
    Tap(0, {400, 300});
    EXPECT_EQ(Eval("#clicks"), "2");
}

TEST_F(WidgetBindingsTest, FailingScriptCallbacksAreWarningsWithTheirTextAndTraceback) {
    // Both functions count before they raise, so the counters prove that they ran even though they
    // failed.
    Run(R"(
        local l = EventTriggerListener.Get(go)
        scrolls, enters = 0, 0
        l:AddScrollFunc(function() scrolls = scrolls + 1; error("wheel broke") end)
        l:AddPointEnterFunc(function() enters = enters + 1; error("enter broke") end)
    )");
    Input::SetMousePosition({400, 300, 0});
    Input::SetAxis("Mouse ScrollWheel", 1.0f);
    // Enter and scroll happen in the same frame, and the enter warning is expected first.
    StepFrame();
    Input::SetAxis("Mouse ScrollWheel", 0.0f);
    ASSERT_EQ(warnings.size(), 2u);
    // A match of rfind at position 0 means \"starts with\": the event's name, then the script
    // position.
    EXPECT_EQ(warnings[0].rfind("OnPointerEnter:widgets:", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("enter broke\nstack traceback:"), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("onScroll:widgets:", 0), 0u) << warnings[1];
    EXPECT_NE(warnings[1].find("wheel broke\nstack traceback:"), std::string::npos) << warnings[1];
    Input::SetAxis("Mouse ScrollWheel", -1.0f);
    StepFrame();
    Input::SetAxis("Mouse ScrollWheel", 0.0f);
    EXPECT_EQ(Eval("scrolls"), "2");
    // The failed scroll function stays registered and warns again. The pointer never left the
    // target, so enter does not repeat: 2 + 1 = 3.
    EXPECT_EQ(warnings.size(), 3u);
}

TEST_F(WidgetBindingsTest, MoveVariableAndArgumentCounts) {
    // The first function adds 1 and is removed; the second is joined with + and adds 10. A total
    // of 11 would mean that the removal had failed.
    Run(R"(
        local l = EventTriggerListener.Get(go)
        moves = 0
        l.onMove = System.Action_engine_SceneObject_engine_AxisEventData(function(object, e)
            moves = moves + 1
            assert(object == go and e.moveDir == engine.MoveDirection.Right)
        end)
        assert(l.onMove ~= nil)
        l:RemoveMoveFunc()
        l.onMove = l.onMove + function() moves = moves + 10 end
    )");
    // Move events go to the selected object, so without this line the axis would reach nobody.
    engine::EventSystem::current()->SetSelectedGameObject(target_);
    Input::SetAxis("Horizontal", 1.0f);
    StepFrame();
    Input::SetAxis("Horizontal", 0.0f);
    EXPECT_EQ(Eval("moves"), "10");
    EXPECT_EQ(ErrorOf("EventTriggerListener.Get(go):ClearEvents(1)"),
              "no overload for method takes '2' arguments");
}

TEST_F(WidgetBindingsTest, PinchCallbacksHearTwoVectorsAndTheEndNone) {
    auto manager = engine::SceneObject::Create("Watcher");
    auto* mgr = manager->AddComponent<GlobalClickEventMgr>();
    // The spare parameter must arrive as nil, and select(\"#\", ...) counts even nil arguments, so
    // both prove the exact number passed.
    Run(R"(
        local m = GlobalClickEventMgr.Inst
        heard = {}
        m:AddPointerDownFunc(function(p) heard[#heard + 1] = "down " .. p.x end)
        m:AddBeginPinchFunc(function(a, b, extra)
            heard[#heard + 1] = "begin " .. a.x .. " " .. b.x .. " " .. tostring(extra)
        end)
        m:AddPinchFunc(function(a, b) heard[#heard + 1] = "pinch " .. a.y .. " " .. b.y end)
        m:AddEndPinchFunc(function(...) heard[#heard + 1] = "end " .. select("#", ...) end)
    )");
    EXPECT_EQ(Eval("GlobalClickEventMgr.Inst.IsPinch"), "false");
    // Both fingers land in one frame, so two down events come before the pinch begins. The begin
    // entry prints the x values 10 and 30, the pinch entry the y values 20 and 40.
    Input::BeginTouch(0, {10, 20});
    Input::BeginTouch(1, {30, 40});
    StepFrame();
    EXPECT_TRUE(mgr->IsPinch);
    EXPECT_EQ(Eval("GlobalClickEventMgr.Inst.IsPinch"), "true");
    Input::EndTouch(1);
    StepFrame();
    EXPECT_EQ(Eval("table.concat(heard, ',')"),
              "down 10,down 30,begin 10 30 nil,pinch 20 40,end 0");

    Run("GlobalClickEventMgr.Inst.IsPinch = true");  // one finger left: the next step ends it
    StepFrame();
    EXPECT_EQ(Eval("heard[#heard]"), "end 0");
    EXPECT_FALSE(mgr->IsPinch);

    EXPECT_EQ(ErrorOf("GlobalClickEventMgr.Inst:RemoveEndPinchFunc(1)"),
              "no overload for method takes '2' arguments");
    // Called as a plain method, it empties the callbacks but leaves the object alive, so Inst
    // still works in the next chunk.
    Run("GlobalClickEventMgr.Inst:OnDestroy()");
    EXPECT_TRUE(mgr->onPointerDown.empty() && mgr->onEndPinch.empty());
    Run("GlobalClickEventMgr.Inst:AddPinchFunc(function() end) "
        "GlobalClickEventMgr.Inst:ClearAllFuncs()");
    EXPECT_TRUE(mgr->onPinch.empty());
    // Inst can be read but not assigned; any error text will do.
    EXPECT_NE(ErrorOf("GlobalClickEventMgr.Inst = nil"), "");
}

// The script examples of the widget library's section of docs/ui.md run as they stand.
TEST_F(WidgetBindingsTest, DocsExamplesRun) {
    auto watcher = engine::SceneObject::Create("Watcher");
    watcher->AddComponent<GlobalClickEventMgr>();
    const std::vector<std::string> blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "widget library");
    // The blocks share one script state, so a later example may use globals from an earlier one.
    for (const std::string& block : blocks) {
        EXPECT_NO_THROW(Run(block)) << block;
    }
    // Pins the number found, because an empty list would pass the loop without running anything.
    EXPECT_EQ(blocks.size(), 2u);
    Input::BeginTouch(0, {100, 100});
    Input::BeginTouch(1, {160, 100});
    StepFrame();
    // The fingers differ in x alone, 160 - 100 = 60, and an example is expected to store that
    // distance in the global start.
    EXPECT_EQ(Eval("start"), "60");
}

}  // namespace

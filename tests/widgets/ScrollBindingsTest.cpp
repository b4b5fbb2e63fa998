// engine.LScrollRect and engine.LScrollItemPool as scripts see them after the registry's pass:
// overloads and defaults, read-only variables, callbacks made from script functions, the pool's
// constructor, and an engine handler called with a canvas-update phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/Scrollbar.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/support/DocExamples.h"
#include "tests/widgets/LScrollRectFixture.h"

namespace scroll_test {
namespace {

// Runs Lua chunks against a live scroll list and checks the outcome from both sides, through the
// C++ getters and through expressions evaluated in the script. The setup binds the registry into a
// fresh Lua state, builds and starts the list with a scrollbar, and then publishes the list and
// its item template as globals. Chunks run by a test share that state, so a global set in one can
// be read in a later one.
class ScrollBindingsTest : public ScrollListTest {
protected:
    void SetUp() override {
        ScrollListTest::SetUp();
        // The callback factory is filled before any chunk runs, since the tests assign script
        // functions to the list's callbacks.
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        Build(Layout::List);
        bar = MakeRect<engine::Scrollbar>("Bar", canvas_->transform(), {20, 500});
        list->set_verticalScrollbar(bar);
        Start();
        // Passes the list as LScrollRect, the type whose bindings are under test.
        Chunks().SetGlobal("list", static_cast<LScrollRect*>(list));
        Chunks().SetGlobal("template", templateItem);
    }
    void TearDown() override {
        // The script state goes first, while the list its globals refer to still exists.
        state_.reset();
        ScrollListTest::TearDown();
    }
    // Makes a light wrapper around the state for each call; what a chunk defines lives in the
    // state and not in the wrapper.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=scroll"}; }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }

    std::unique_ptr<engine::LuaState> state_;
    engine::Scrollbar* bar = nullptr;
};

TEST_F(ScrollBindingsTest, OverloadsDefaultsAndReadOnlyVariables) {
    Run("list:SetTotalCount(100, 0)");
    EXPECT_EQ(list->totalCount(), 100);
    Run("list:ScrollTo(0.5, true)");
    // Rows lie 110 apart, so 100 of them in a view of 500 can slide 100 * 110 - 10 - 500 = 10490.
    // Half of that is 5245, and 5245 / 110 is 47.7, inside row 47.
    EXPECT_EQ(list->startIndex(), 47);
    Run("list:ScrollTo(0)");
    EXPECT_EQ(list->startIndex(), 0);
    EXPECT_NE(ErrorOf("list:ScrollTo()").find(
                  "invalid arguments to method: engine.LScrollRect.ScrollTo"),
              std::string::npos);

    Run("list:ScrollTo(0.5)");
    const float offset = list->value() * list->slideLength();
    Run("list:SetTotalCount(200)");  // -1: the pixel offset stays
    // The offset of about 5245 pixels stays while the sliding length grows from 10490 to 21490, so
    // the value itself drops from 0.5 to about 0.24.
    EXPECT_NEAR(list->value() * list->slideLength(), offset, 0.05f);
    EXPECT_EQ(Eval("list.totalCount"), "200");
    EXPECT_FALSE(ErrorOf("list.totalCount = 3").empty());
    EXPECT_FALSE(ErrorOf("list.value = 0.1").empty());
    // The refused assignment must raise an error and also leave the count as it was.
    EXPECT_EQ(list->totalCount(), 200);
    EXPECT_EQ(Eval("list.axisSign"), "-1");
    EXPECT_EQ(Eval("list.minWidth"), "-1");
    EXPECT_EQ(Eval("list.layoutPriority"), "-1");
    EXPECT_EQ(Eval("list.prefabItem == template and list.templateItem == template"), "true");
    Run("list.loadSpeed = 0");
    EXPECT_EQ(Eval("list.loadSpeed"), "0");
    EXPECT_EQ(Eval("math.abs(list:HeadIndexToValue(47) - 5170 / (200 * 110 - 10 - 500)) < 1e-6"),
              "true");
}

TEST_F(ScrollBindingsTest, ScriptFunctionsBecomeItemCallbacks) {
    // Covers two ways to set a callback: assigning a bare function, and wrapping one in the type's
    // constructor first. The assert also reads one back.
    Run(R"(
        inits, updates = 0, {}
        list.onInitItem = function(go) inits = inits + 1 end
        local made = engine.LScrollRect.UpdateItem(function(i, go) updates[#updates + 1] = i end)
        list.onUpdateItem = made
        assert(list.onUpdateItem ~= nil)
        list.onReturnItem = engine.LScrollRect.RemoveItem(function(i, go) returned = i end)
        list:SetTotalCount(3, 0)
    )");
    EXPECT_EQ(Eval("inits"), "3");
    EXPECT_EQ(Eval("table.concat(updates, ',')"), "0,1,2");
    Run("list:SetTotalCount(2, 0)");
    // Going from three items to two gives back the last one, whose index is 2.
    EXPECT_EQ(Eval("returned"), "2");
    EXPECT_EQ(Eval("tostring(engine.LScrollRect.InitItem(function() end)) ~= nil"), "true");
}

TEST_F(ScrollBindingsTest, PoolConstructsFromATemplate) {
    Run(R"(
        pool = engine.LScrollItemPool.New(template)
        made = pool:GetItem(nil)
        reused = pool:GetItem(nil)
        pool:ReturnItem(nil)
        pool:Clear()
    )");
    // GetItem answers true when it had to make a new copy.
    EXPECT_EQ(Eval("made"), "true");
    EXPECT_EQ(Eval("reused"), "true") << "nothing was returned, so a second copy is made";
    EXPECT_NE(ErrorOf("engine.LScrollItemPool.New()").find(
                  "invalid arguments to ctor method: engine.LScrollItemPool.New"),
              std::string::npos);
}

TEST_F(ScrollBindingsTest, RebuildWithACanvasUpdatePhaseReachesTheHost) {
    Run("list:SetTotalCount(100, 0)");
    // Sets the bar without notifying the list, so the list stays at its start and the bar is
    // deliberately out of step with it.
    bar->SetValueWithoutNotify(0.3f);
    Run("list:Rebuild(engine.CanvasUpdate.Layout)");
    EXPECT_FLOAT_EQ(bar->value(), 0.3f) << "only the post-layout phase refreshes the bars";
    Run("list:Rebuild(engine.CanvasUpdate.PostLayout)");
    // The refresh overwrites 0.3 with the list's own position; at the start of the list this
    // vertical bar stands at 1.
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_FALSE(ErrorOf("list:Rebuild(2)").empty()) << "a number is no phase";
    EXPECT_EQ(Eval("list:IsActive()"), "true");
    EXPECT_EQ(Eval("engine.CanvasUpdate.LatePreRender == engine.CanvasUpdate.IntToEnum(4)"),
              "true");
}

// The script example of the list's section of docs/ui.md runs as it stands.
TEST_F(ScrollBindingsTest, DocsExampleRuns) {
    const std::vector<std::string> blocks = test_support::FencedBlocks(
        GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "Virtualised list");
    // Requires exactly one example in that section, so a second one cannot be added without being
    // noticed here.
    ASSERT_EQ(blocks.size(), 1u);
    // Supplies the two tables the example expects to find, 40 names and an empty record of what
    // was shown.
    Run("names, shown = {}, {} for i = 1, 40 do names[i] = 'record ' .. i end");
    Run(blocks.front());
    EXPECT_EQ(list->totalCount(), 40);
    EXPECT_EQ(list->startIndex(), 20);
    StepFrame(0.02f);  // four updates a frame: the first four records took the first frame
    // Items count from 0 and Lua tables from 1, so item 20 shows the 21st name.
    EXPECT_EQ(Eval("shown[20]"), "record 21");
    EXPECT_EQ(list->loadSpeed(), 4);
}

}  // namespace
}  // namespace scroll_test

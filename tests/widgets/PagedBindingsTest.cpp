// The paged lists, the snap scrollers and the toolkit's scroll bar as scripts see them after the
// registry's pass: the item callback constructor and conversions, defaults, both names of the
// item template, read-only screen numbers, and the pager's default of an eased move.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/HScrollSnap.h"
#include "host/ui/HorizontalScrollSnap.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/ScrollRect.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/support/DocExamples.h"
#include "tests/widgets/PagedListFixture.h"

namespace paged_test {
namespace {

// Runs script chunks against live widgets and checks the effects from both sides: changes made in
// script are read in C++, and the other way round. SetUp adds a bound script state to the paged
// list fixture and publishes its page as a global; tests that need other widgets build them and
// publish them in the same way. Actions that take several frames are followed by Settle or a run
// of StepFrame calls before the result is read. The script state has to outlive the callbacks made
// from script functions, which fixes the order in TearDown.
class PagedBindingsTest : public PagedListTest {
protected:
    void SetUp() override {
        PagedListTest::SetUp();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        page->DataCount = 5;
        Chunks().SetGlobal("page", page);
    }
    void TearDown() override {
        // Callbacks assigned by a chunk refer to functions inside the script state, so they are
        // dropped before the state is destroyed and before the base fixture takes down the page.
        page->itemClickCallback = {};
        page->itemInitedCallback = {};
        state_.reset();
        PagedListTest::TearDown();
    }
    // Built anew on each call around the current state, so it works only between SetUp and
    // TearDown.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=paged"}; }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }

    std::unique_ptr<engine::LuaState> state_;
};

TEST_F(PagedBindingsTest, ItemCallbacksComeFromScriptFunctionsWithAnOptionalSelf) {
    // Two routes to a callback: the constructor with a function and a self value, which arrives as
    // the first argument, and a bare function assigned to the field, which is converted and gets
    // no self.
    Run(R"(
        clicks = {}
        local view = { name = "view" }
        page.itemClickCallback = LScrollPage.LScrollItemCallback(function(self, id, rect)
            clicks[#clicks + 1] = self.name .. " " .. id .. " " .. rect.name
        end, view)
        page.itemInitedCallback = function(id, rect) inited = id end
    )");
    auto* rect = MakeRect("Cell", canvas_->transform(), {1, 1});
    page->itemClickCallback.Invoke(3, engine::HandleOf(rect).shared());
    page->itemInitedCallback.Invoke(4, engine::HandleOf(rect).shared());
    EXPECT_EQ(Eval("clicks[1]"), "view 3 Cell");
    EXPECT_EQ(Eval("inited"), "4");
    // A table is not a function, so the constructor must refuse it with an argument error.
    EXPECT_NE(ErrorOf("LScrollPage.LScrollItemCallback({})").find("argument"), std::string::npos);
    EXPECT_EQ(Eval("type(FScrollPage.FScrollItemCallback(function() end))"), "userdata");
}

TEST_F(PagedBindingsTest, InitPassesZeroAndTheTemplateHasTwoNames) {
    // Called without an argument, so the starting item checked below comes from the binding's
    // default.
    Run("page:Init()");
    Settle();
    EXPECT_EQ(page->NowDataID, 0);
    // Both names yield the same object, not merely one with an equal name.
    EXPECT_EQ(Eval("page.ItemPrefab == page.ItemTemplate"), "true");
    EXPECT_EQ(Eval("page.ItemPrefab.name"), "Item");
    Run("page.DataCount = 7  page.MaskPos = Vector2(100, 0)");
    EXPECT_EQ(page->DataCount, 7);
    EXPECT_EQ(page->MaskPos.x, 100.0f);
    EXPECT_EQ(Eval("page.ScrollType == page.ScrollType"), "true");
    Run("page:MoveToItemID(3)");
    Settle();
    EXPECT_EQ(Eval("page.NowDataID"), "3");
}

TEST_F(PagedBindingsTest, TheListsAreThePagesOwnAndRecordsPassThrough) {
    page->Init(0);
    Settle();
    EXPECT_EQ(Eval("page.ScrollDataList.Count"), "5");
    EXPECT_EQ(Eval("page.ShowDataList.Count"), "3");
    EXPECT_EQ(Eval("page.PoolTFList.Count"), "0");
    // Script indices into these lists start at 0, so [4] is the last of the five records and
    // matches at(4) in C++.
    Run(R"(
        local record = page.ScrollDataList[4]
        page.MaskPos = Vector2(400, 0)
        page:CalItemPosToMask(record)
        page:CalItemUIDataToMask(page.ShowDataList[0])
        page.ShowDataList:RemoveAt(0)
    )");
    // The zero distance computed in script is visible here, so the record passed back was the
    // page's own and not a copy.
    EXPECT_EQ(page->ScrollDataList->at(4)->posToMask, Vector2(0, 0));
    EXPECT_EQ(page->ShowDataList->size(), 2u);  // the script changed the page's own list
    EXPECT_NE(ErrorOf("page:CalItemPosToMask(nil)"), "");
    EXPECT_EQ(Eval("page.ScrollDataList == page.ScrollDataList"), "true");
}

TEST_F(PagedBindingsTest, ScreenNumbersAreReadOnlyAndThePagerEasesByDefault) {
    auto* scroll = MakeRect<engine::ScrollRect>("View", canvas_->transform(), {200, 100});
    RectTransform* pages = MakeRect("Pages", scroll->transform(), {0, 0});
    scroll->set_content(pages);
    scroll->set_vertical(false);
    for (int i = 0; i < 4; ++i) {
        MakeRect("Page" + std::to_string(i), pages, {10, 10});
    }
    auto* pager = scroll->sceneObject()->AddComponent<HScrollSnap>();
    auto* screens = MakeRect<engine::ScrollRect>("Screens", canvas_->transform(), {200, 100});
    // The row is 800 wide, which gives the four screens set below 200 each, the width of the view.
    RectTransform* row =
        MakeRect("Row", screens->transform(), {800, 100}, {}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    screens->set_content(row);
    auto* snap = screens->sceneObject()->AddComponent<HorizontalScrollSnap>();
    snap->ScreensContainer = engine::HandleOf<engine::Transform>(row);
    snap->Screens = 4;
    StepFrame(0.02f);
    Chunks().SetGlobal("pager", pager);
    Chunks().SetGlobal("snap", snap);

    EXPECT_EQ(Eval("snap.curIndex"), "1");
    ErrorOf("snap.curIndex = 3");  // no setter: whatever the runtime does, the value stays
    EXPECT_EQ(snap->curIndex(), 1);
    Run("snap:MoveScreenImmediate(3)");
    EXPECT_EQ(Eval("snap.curIndex"), "3");

    EXPECT_EQ(Eval("pager.Screens"), "4");
    Run("pager:GoToScreen(2)");
    EXPECT_NE(pages->anchoredPosition().x, -400.0f);  // false: eased, not at once
    // 200 frames of 0.02 make 4 seconds. The exact comparison afterwards means the move must end
    // on the target, 2 * 200 = 400 to the left, and not just approach it.
    for (int i = 0; i < 200; ++i) {
        StepFrame(0.02f);
    }
    EXPECT_EQ(pages->anchoredPosition().x, -400.0f);
    Run("pager:GoToScreen(0, true)");
    EXPECT_EQ(Eval("pager:CurrentScreen()"), "0");
    // There are only four pages, so index 7 gives nil and no script error.
    EXPECT_EQ(Eval("pager:RemoveChild(7)"), "nil");
    EXPECT_EQ(Eval("engine.Extensions.HScrollSnap == getmetatable(pager)"), "true");
}

TEST_F(PagedBindingsTest, TheToolkitScrollBarKeepsItsValueInRange) {
    auto* bar = MakeRect<engine::Scrollbar>("Bar", canvas_->transform(), {200, 20});
    Chunks().SetGlobal("bar", bar);
    // Three steps allow 0, 0.5 and 1, so setting 0.3 lands on 0.5 and the listener sees that. The
    // silent set to 1 then changes the value but leaves seen at 0.5.
    Run(R"(
        bar.value = 2
        bar.size = 0.25
        bar.numberOfSteps = 3
        bar.direction = engine.Scrollbar.Direction.TopToBottom
        seen = 0
        bar.onValueChanged:AddListener(function(v) seen = v end)
        bar.value = 0.3
        bar:SetValueWithoutNotify(1)
    )");
    EXPECT_EQ(bar->value(), 1.0f);
    EXPECT_EQ(bar->size(), 0.25f);
    EXPECT_EQ(bar->direction(), engine::Scrollbar::Direction::TopToBottom);
    EXPECT_EQ(Eval("seen"), "0.5");
}

// The script example of the paged widgets' section of docs/ui.md runs as it stands.
TEST_F(PagedBindingsTest, DocsExampleRuns) {
    auto* scroll = MakeRect<engine::ScrollRect>("Pager", canvas_->transform(), {200, 100});
    RectTransform* pages = MakeRect("Pages", scroll->transform(), {0, 0});
    scroll->set_content(pages);
    for (int i = 0; i < 3; ++i) {
        MakeRect("Page" + std::to_string(i), pages, {10, 10});
    }
    auto* pager = scroll->sceneObject()->AddComponent<HScrollSnap>();
    StepFrame(0.02f);
    Chunks().SetGlobal("snap", pager);
    // The example uses these two tables along with the globals page and snap, so all four must
    // exist before it runs.
    Run("shown = {} view = {}");
    const std::vector<std::string> blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "Paged lists");
    // Exactly one Lua block may stand under that heading; adding a second one to the document
    // fails here.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NO_THROW(Run(blocks[0])) << blocks[0];
    Settle();
    // These results come from the document's own script, so a change to the example there has to
    // be matched here.
    EXPECT_EQ(page->DataCount, 40);
    EXPECT_EQ(Eval("view.current"), "0");
    EXPECT_EQ(Eval("shown[2] ~= nil"), "true");
    EXPECT_EQ(pager->CurrentScreen(), 2);
}

}  // namespace
}  // namespace paged_test

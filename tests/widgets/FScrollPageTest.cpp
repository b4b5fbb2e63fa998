// The paged item view on the virtual clock: the back ease and exact ends, pitch callbacks, the
// distance look, child counts and init order, slip mode, pointer exit and the click distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/FScrollPage.h"
#include "platform/core/FrameLoop.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::RectTransform;
using engine::Vector2;

// A 600 x 200 page in the middle of the screen; items 100 x 100, 120 apart, so item i rests at
// screen x 400 + 120 x (i - centre item).
class FScrollPageTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::UiToolkit::RegisterComponents();
        FScrollPage::Register();
        MakeEventSystem();
        engine::Canvas* canvas = MakeCanvas();
        auto* image = MakeRect<engine::Image>("Page", canvas->transform(), {600, 200});
        page = image->sceneObject()->AddComponent<FScrollPage>();
        // Tests adjust the settings first and call Init themselves, so the page must not build its
        // items on its own.
        page->IsAutoInit = false;
        content = MakeRect("Content", page->transform(), {0, 0});
        // The template is parked far off the screen and switched off below, so it neither shows
        // nor catches touches. Items made from it have to be activated.
        tpl = MakeRect("Item", canvas->transform(), {100, 100}, {-3000, 0});
        tpl->sceneObject()->AddComponent<engine::Image>();
        tpl->sceneObject()->AddComponent<engine::CanvasGroup>();
        tpl->sceneObject()->AddComponent<FScrollItem>();
        tpl->sceneObject()->SetActive(false);
        page->ChildTpl = engine::HandleOf<engine::Transform>(tpl->transform());
        page->Content = engine::HandleOf(content);
        // Width 100 plus margin 20 gives the 120 step between items that the expected positions
        // are built on.
        page->ScrollSize = {100, 100};
        page->Margin = {20, 0};
        page->ChildNum = 5;
        page->itemInitedCallback = Recorder("init");
        page->itemClickCallback = Recorder("click");
        page->itemPitchCallback = Recorder("pitch");
    }
    // The item's size is stored at the moment of the call, which later lets a test tell whether
    // the callback ran before or after sizing.
    FScrollPage::FScrollItemCallback Recorder(std::string what) {
        return FScrollPage::FScrollItemCallback::FromFunctor(
            [this, what](int id, std::shared_ptr<RectTransform> rt) {
                calls.push_back(what + " " + std::to_string(id));
                sizesAtCall.push_back(rt->sizeDelta());
            },
            this);
    }
    // The index is not checked here, so it must be below the number of items of the latest Init.
    RectTransform* Item(int i) const {
        return page->ScollList()[static_cast<size_t>(i)].rectTransform.get();
    }
    // 60 steps of 0.02 make 1.2 seconds of virtual time.
    void Settle() {  // long enough for a glide and a move
        for (int i = 0; i < 60; ++i) {
            StepFrame(0.02f);
        }
    }
    void TapAt(Vector2 down, Vector2 up) {
        Input::BeginTouch(0, down);
        StepFrame(0.02f);
        Input::MoveTouch(0, up);
        StepFrame(0.02f);
        Input::EndTouch(0);
        StepFrame(0.02f);
    }

    FScrollPage* page = nullptr;
    RectTransform* content = nullptr;
    RectTransform* tpl = nullptr;
    std::vector<std::string> calls;
    std::vector<Vector2> sizesAtCall;
};

TEST_F(FScrollPageTest, TheBackEaseOvershootsAndEveryItemEndsExactlyAtItsTarget) {
    page->Init(0);
    engine::FrameLoop::Step(0.0f);  // the move's first step then has e(0) = 0
    page->MoveToItemID(2);
    // Two places right of the centre item: 2 x 120 = 240.
    EXPECT_EQ(Item(2)->anchoredPosition().x, 240.0f);
    float lowest = 240.0f;
    // 30 steps of 0.02 give 0.6 seconds, enough for the move to finish. The lowest x on the way is
    // kept because the overshoot is gone by the end.
    for (int i = 0; i < 30; ++i) {
        StepFrame(0.02f);
        lowest = std::min(lowest, Item(2)->anchoredPosition().x);
    }
    EXPECT_LT(lowest, 0.0f);  // past the centre on the way
    for (int i = 0; i < 5; ++i) {
        // Compared exactly, not within a tolerance: with item 2 centred the row is -240, -120, 0,
        // 120, 240, and the move must leave no rounding remainder.
        EXPECT_EQ(Item(i)->anchoredPosition(), Vector2(120.0f * static_cast<float>(i - 2), 0)) << i;
    }
    EXPECT_EQ(Item(2)->localScale().x, 1.0f);
}

TEST_F(FScrollPageTest, PitchComesOnlyWhenTheCurrentItemChanges) {
    page->Init(0);
    calls.clear();
    // Item 0 is already current, so moving to it must stay silent.
    page->MoveToItemID(0);
    Settle();
    EXPECT_TRUE(calls.empty());
    page->MoveToItemID(2);
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"pitch 2"}));
    page->MoveToItemID(2);
    Settle();
    EXPECT_EQ(calls.size(), 1u);
    page->MoveToItemID(5);  // no such item: no move
    page->MoveToItemID(-1);
    Settle();
    EXPECT_EQ(page->NowItemID(), 2);
}

TEST_F(FScrollPageTest, DistanceLookInPitchNarrowAndFadeModes) {
    struct Case {
        bool pitch;
        bool fade;
        float centre, oneStep, twoSteps;  // scale, or alpha in fade mode
    };
    // With pitch the centre grows by 0.2 to 1.2 and the others stay at 1; without it the centre
    // stays at 1 and the others shrink to 0.8. Fade uses the two alphas directly. One and two
    // steps away look the same.
    const Case cases[] = {{true, false, 1.2f, 1.0f, 1.0f},
                          {false, false, 1.0f, 0.8f, 0.8f},
                          {true, true, 0.9f, 0.3f, 0.3f}};
    page->PicthScale = 0.2f;
    page->NarrowScale = 0.8f;
    page->PitchAlpha = 0.9f;
    page->NormalAlpha = 0.3f;
    page->MiddleIndexOnInit = 2;
    for (const Case& c : cases) {
        page->IsPitchMod = c.pitch;
        page->IsFadeMode = c.fade;
        // Init uses this index once and sets it back to 0, as checked below, so it has to be set
        // again before each Init.
        page->MiddleIndexOnInit = 2;
        page->Init(0);
        EXPECT_EQ(page->MiddleIndexOnInit, 0);
        auto look = [&](int i) {
            return c.fade ? Item(i)->sceneObject()->GetComponent<engine::CanvasGroup>()->alpha()
                          : Item(i)->localScale().x;
        };
        EXPECT_NEAR(look(2), c.centre, 1e-6f);
        EXPECT_NEAR(look(1), c.oneStep, 1e-6f);
        EXPECT_NEAR(look(4), c.twoSteps, 1e-6f);
    }
    page->IsPitchMod = true;
    page->IsFadeMode = false;
    page->MiddleIndexOnInit = 2;
    page->Init(0);
    // Later siblings are drawn over earlier ones, so the centre item has to be the last child.
    EXPECT_EQ(content->GetChild(content->childCount() - 1), Item(2));  // the largest on top
}

TEST_F(FScrollPageTest, InitMakesExactlyChildNumChildrenAndCallsBackBeforeSizing) {
    // Seven children against a ChildNum of 5: the first five are reused in order and the other two
    // must be gone when Init returns.
    for (int i = 0; i < 7; ++i) {
        MakeRect("c" + std::to_string(i), content, {100, 100})
            ->sceneObject()
            ->AddComponent<FScrollItem>();
    }
    page->ScrollSize = {80, 80};
    page->Init(0);
    ASSERT_EQ(content->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Item(i)->sceneObject()->name(), "c" + std::to_string(i));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"init 0", "init 1", "init 2", "init 3", "init 4"}));
    EXPECT_EQ(sizesAtCall[0], Vector2(100, 100));  // before the item is sized
    EXPECT_EQ(Item(0)->sizeDelta(), Vector2(80, 80));

    // Growing from 5 to 8 needs three new items. The init callback runs for all eight, the reused
    // ones included.
    page->ChildNum = 8;
    calls.clear();
    page->Init(0);
    EXPECT_EQ(content->childCount(), 8);
    EXPECT_EQ(calls.size(), 8u);
    // The last item was made from the inactive template and must have been switched on.
    EXPECT_TRUE(content->GetChild(7)->sceneObject()->activeSelf());
}

TEST_F(FScrollPageTest, SlipModeFollowsNoDragButClicksAndMovesWork) {
    page->Init(0);
    StepFrame(0.02f);
    const Vector2 before = Item(1)->anchoredPosition();
    // x 520 is where item 1 rests, 400 + 120. The finger then moves 90 pixels left in three steps,
    // far beyond a click.
    Input::BeginTouch(0, {520, 300});
    StepFrame(0.02f);
    for (int i = 1; i <= 3; ++i) {
        Input::MoveTouch(0, {520.0f - 30.0f * static_cast<float>(i), 300});
        StepFrame(0.02f);
    }
    Input::EndTouch(0);
    StepFrame(0.02f);
    EXPECT_EQ(Item(1)->anchoredPosition(), before);
    EXPECT_TRUE(page->isScroll());  // the first press stays

    // One pixel of travel still counts as a click, and clicking an item also brings it to the
    // centre.
    TapAt({520, 300}, {521, 300});
    Settle();
    EXPECT_EQ(calls.back(), "pitch 1");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "click 1"), calls.end());
    EXPECT_EQ(Item(1)->anchoredPosition(), Vector2(0, 0));
}

TEST_F(FScrollPageTest, WithoutSlipModeADragMovesAndAPointerExitReleases) {
    page->IsSlipMode = false;
    page->Init(0);
    StepFrame(0.02f);
    Input::BeginTouch(0, {520, 300});
    StepFrame(0.02f);
    Input::MoveTouch(0, {510, 300});
    StepFrame(0.02f);  // 2 x 1.1 x -10 + -10 x 0.02
    // 2 x 1.1 x -10 is -22, and -10 x 0.02 adds -0.2, so the item goes from 120 to 97.8.
    EXPECT_NEAR(Item(1)->anchoredPosition().x, 120.0f - 22.2f, 1e-4f);
    engine::PointerEventData exit(nullptr);
    // Called directly while the finger is still down, so the release comes from the exit and not
    // from the end of the touch.
    page->OnPointerExit(exit);
    EXPECT_FALSE(page->isScroll());
    Input::EndTouch(0);
    Settle();
    // The glide carried the row on by about 180; it ends on the item nearest the centre then.
    EXPECT_EQ(page->NowItemID(), 2);
    EXPECT_EQ(Item(2)->anchoredPosition(), Vector2(0, 0));
}

TEST_F(FScrollPageTest, AClickCountsWithinTwoPixels) {
    page->Init(0);
    StepFrame(0.02f);
    struct Case {
        float travel;
        bool click;
    };
    // The two cases sit on either side of the limit: 2 pixels still count and 3 do not.
    for (const Case c : {Case{2.0f, true}, Case{3.0f, false}}) {
        calls.clear();
        page->IsSlipMode = false;  // a release ends each press
        TapAt({400, 300}, {400 + c.travel, 300});
        const bool clicked = std::find(calls.begin(), calls.end(), "click 0") != calls.end();
        EXPECT_EQ(clicked, c.click) << c.travel;
        // The row comes to rest before the next case, so that item 0 is under the finger again.
        Settle();
    }
}

}  // namespace

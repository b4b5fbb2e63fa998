// The cell carousel on the scroll-view package's controller: selection by position, the clip
// sampled at every placement, loop and movement type, pressed cells, Clear, removals and the
// demonstration scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/ui/cellcarousel/FSView.h"
#include "platform/middleware/scrollview/ScrollPositionController.h"
#include "platform/middleware/tween/Ease.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using middleware::scrollview::MovementType;
using middleware::scrollview::ScrollPositionController;

class CellCarouselTest : public engine::testing::UiTest {
protected:
    // A power of two, so frame times add up without rounding: 26 frames are exactly 0.40625 s.
    static constexpr float kFrame = 1.0f / 64.0f;

    void SetUp() override {
        UiTest::SetUp();
        engine::Canvas* canvas = MakeCanvas();
        controller =
            MakeRect<ScrollPositionController>("viewport", canvas->transform(), {400, 200});
        controller->sceneObject()->AddComponent<engine::Image>();
        // The cell template: inactive, with its clip player and button.
        auto* cellRect = MakeRect("cell", canvas->transform(), {80, 80});
        cellRect->sceneObject()->AddComponent<FSCell>();
        cellRect->sceneObject()->AddComponent<engine::Animator>();
        cellRect->sceneObject()->AddComponent<engine::Image>();
        cellRect->sceneObject()->AddComponent<engine::Button>();
        // Kept inactive so that the template itself stays out of the picture.
        cellRect->sceneObject()->SetActive(false);
        // The view wakes once its controller is set.
        auto* viewRect = MakeRect("view", controller->transform(), {400, 200});
        viewRect->sceneObject()->SetActive(false);
        view = viewRect->sceneObject()->AddComponent<FSView>();
        view->scrollPositionController = engine::HandleOf(controller);
        view->CellPrefab = engine::HandleOf(cellRect->sceneObject());
        viewRect->sceneObject()->SetActive(true);
        // Prepared here but not handed to the view: tests that want these callbacks call
        // SetContext themselves, and the demonstration test works with the view's own context.
        context = std::make_shared<FSContext>();
        context->OnSelectedChange =
            engine::Callback<void()>::FromFunctor([this] { ++selectionChanges; }, this);
        context->OnRemove = engine::Callback<void(FSCell*)>::FromFunctor(
            [this](FSCell* cell) { removed.push_back(cell->DataIndex); }, this);
    }

    // Visibility is checked along with the index, because cells() also contains hidden cells. The
    // cast holds because the template carries an FSCell.
    FSCell* CellShowing(int dataIndex) const {
        for (const auto& cell : view->cells()) {
            if (cell->IsVisible() && cell->DataIndex == dataIndex) {
                return static_cast<FSCell*>(cell.get());
            }
        }
        return nullptr;
    }
    int VisibleCount() const {
        int count = 0;
        for (const auto& cell : view->cells()) {
            count += cell->IsVisible() ? 1 : 0;
        }
        return count;
    }

    ScrollPositionController* controller = nullptr;
    FSView* view = nullptr;
    std::shared_ptr<FSContext> context;
    int selectionChanges = 0;
    std::vector<int> removed;
};

TEST_F(CellCarouselTest, OneCellIsSelectedWhileItIsWithinAFifthOfAnIntervalOfTheOffset) {
    view->SetContext(context);
    view->SetTotalCount(6);
    StepFrame(kFrame);  // the cells start
    // A duration of 0 places the cells at once. This second placement is needed because cells
    // sample position 0 as they start, which drops the selection.
    controller->ScrollTo(0, 0);
    const int before = selectionChanges;
    int expectedChanges = 0;
    int expected = context->SelectedIndex;
    EXPECT_EQ(expected, 0);
    controller->ScrollTo(5, 2.0f, middleware::tween::Ease::Linear);
    // 140 frames are about 2.19 s, a little more than the 2 s scroll, so the loop also sees the
    // end position.
    for (int frame = 0; frame < 140; ++frame) {
        StepFrame(kFrame);
        const float p = controller->position();
        const float nearest = std::round(p);
        // Cell i sits at 0.5 + (i - p) 0.2: within 0.04 of the offset while |i - p| < 0.2.
        const int now = std::fabs(nearest - p) * 0.2f < 0.04f ? static_cast<int>(nearest) : -1;
        // A skipped frame leaves the expected value as it was. The change is then counted on the
        // next clear frame, so the total stays right.
        if (std::fabs(std::fabs(nearest - p) - 0.2f) < 1e-3f) {
            continue;  // too close to the band's edge to tell by hand
        }
        if (now != expected) {
            ++expectedChanges;
            expected = now;
        }
        EXPECT_EQ(context->SelectedIndex, now) << "at " << p;
    }
    EXPECT_EQ(controller->position(), 5.0f);
    EXPECT_EQ(context->SelectedIndex, 5);
    // Compares the callbacks with the transitions worked out by hand, so a callback repeated
    // without a change of index would show up here.
    EXPECT_EQ(selectionChanges - before, expectedChanges);
    EXPECT_EQ(expectedChanges, 10);  // five times -1, five times the next index
}

TEST_F(CellCarouselTest, EveryPlacementSamplesTheScrollStateAtThePosition) {
    view->SetContext(context);
    view->SetTotalCount(4);
    StepFrame(kFrame);
    controller->ScrollTo(1, 0);
    FSCell* cell = CellShowing(2);
    ASSERT_NE(cell, nullptr);
    auto* animator = cell->GetComponent<engine::Animator>();
    EXPECT_EQ(cell->scrollTriggerHash, engine::Animator::StringToHash("scroll"));
    EXPECT_EQ(animator->lastPlay().stateNameHash, cell->scrollTriggerHash);
    EXPECT_EQ(animator->lastPlay().layer, -1);
    // Entry 2 seen from position 1 lies one interval past the offset: 0.5 + (2 - 1) × 0.2 = 0.7.
    EXPECT_NEAR(animator->lastPlay().normalizedTime, 0.7f, 1e-5f);
    // With speed 0 the clip doesn't play on by itself, so the cell stays at the time sampled by
    // its last placement.
    EXPECT_EQ(animator->speed(), 0.0f);
    // The cell fills its parent.
    auto* rect = static_cast<engine::RectTransform*>(cell->transform());
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 1));
}

TEST_F(CellCarouselTest, LoopSwitchesTheMovementTypeAndWrapsTheCells) {
    view->SetContext(context);
    view->SetTotalCount(4);
    // In a loop, entry 3 also counts as entry -1 and sits at 0.5 - 0.2 = 0.3. Without it, its
    // place is 0.5 + 3 × 0.2 = 1.1, outside the window from 0 to 1, so the cell vanishes when the
    // loop is switched off.
    view->set_Loop(true);
    EXPECT_EQ(controller->movementType, MovementType::Unrestricted);
    EXPECT_TRUE(context->Loop);
    EXPECT_NE(CellShowing(3), nullptr);  // entry 3 wraps in left of entry 0
    view->set_Loop(false);
    EXPECT_EQ(controller->movementType, MovementType::Elastic);
    EXPECT_EQ(CellShowing(3), nullptr);
    view->set_CellInterval(0.25f);
    EXPECT_EQ(context->CellInterval, 0.25f);
}

TEST_F(CellCarouselTest, APressedCellScrollsIntoPlaceInFourTenthsOfASecond) {
    view->SetContext(context);
    view->SetTotalCount(5);
    StepFrame(kFrame);
    FSCell* cell = CellShowing(2);
    ASSERT_NE(cell, nullptr);
    cell->GetComponent<engine::Button>()->onClick()->Invoke();
    EXPECT_TRUE(controller->scrolling());
    // 25 frames are 0.390625 s, just short of the 0.4 s scroll, so the position must still be
    // below 2. One more frame completes it.
    for (int frame = 0; frame < 25; ++frame) {
        StepFrame(kFrame);
    }
    EXPECT_LT(controller->position(), 2.0f);
    StepFrame(kFrame);  // 26 / 64 s > 0.4 s
    EXPECT_EQ(controller->position(), 2.0f);
    EXPECT_EQ(context->SelectedIndex, 2);
}

TEST_F(CellCarouselTest, ClearKeepsTheCellsUntilTheNextRefreshAndHiddenCellsAreReported) {
    view->SetContext(context);
    view->SetTotalCount(5);
    StepFrame(kFrame);
    const int shown = VisibleCount();
    // The entries sit at 0.5, 0.7 and 0.9; the next one would be at 1.1.
    EXPECT_EQ(shown, 3);  // entries 0..2 right of the offset
    view->Clear();
    EXPECT_EQ(VisibleCount(), shown);
    // Forgets earlier reports, so that the three counted below come from the refresh that follows
    // Clear.
    removed.clear();
    view->set_CellOffset(0.5f);  // a refresh
    EXPECT_EQ(VisibleCount(), 0);
    EXPECT_EQ(removed.size(), 3u);

    view->SetTotalCount(5);
    removed.clear();
    // At position 4, entry 0 moves to -0.3 and entry 1 to -0.1, while entry 2 stays visible at
    // 0.1. Just two removals are therefore reported.
    controller->ScrollTo(4, 0);  // entries 0 and 1 leave the window
    EXPECT_EQ(removed, (std::vector<int>{0, 1}));
}

TEST_F(CellCarouselTest, TheDemonstrationShowsTwentyCellsAtIndexTen) {
    auto scene = engine::SceneObject::Create("scene");
    auto* demo = scene->AddComponent<FSScene>();
    demo->scrollView = engine::HandleOf(view);
    // The demonstration component starts in this frame, fills the view and makes its jump to index
    // 10.
    StepFrame(kFrame);
    EXPECT_EQ(view->itemsSource().size(), 20u);
    EXPECT_EQ(controller->dataCount(), 20);
    EXPECT_EQ(controller->position(), 10.0f);
    FSCell* cell = CellShowing(10);
    ASSERT_NE(cell, nullptr);
    // The cells made at the jump start afterwards, each sampling position 0 once as it starts
    // (which also drops the selection); the next placement puts them right.
    controller->ScrollTo(11, 0);
    EXPECT_EQ(view->context()->SelectedIndex, 11);
    // At position 11, entry 10 lies one interval before the offset: 0.5 - 0.2 = 0.3.
    EXPECT_NEAR(CellShowing(10)->GetComponent<engine::Animator>()->lastPlay().normalizedTime, 0.3f,
                1e-5f);
}

}  // namespace

// The paged scroll list on the virtual clock: the near filter against brute force, refresh and
// callback order, drags, releases, clicks, pitch look, the list dragged out, empty lists, the
// direct-move request, progress and the scroll bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "tests/widgets/PagedListFixture.h"

namespace paged_test {
namespace {

// Drives a paged list through touch, mouse, scroll bar and direct calls, then compares its state
// and its callback log with expected values. A test usually sets the page's fields, calls Init so
// that the records are built from them, and lets Settle bring the page to rest before it acts.
// Results are read from MaskPos, NowDataID and ShowDataList, and from the logs calls, rects and
// progress, which a test clears just before the step it wants to watch. Unless a test changes the
// fields, there are ten records 100 px apart, and record 0 sits at screen x 400 when MaskPos is
// zero.
class LScrollPageTest : public PagedListTest {};

TEST_F(LScrollPageTest, NearFilterMatchesBruteForceOverManyConfigurations) {
    // The fixed seed repeats the same configurations on each run, so a reported round number can
    // be replayed.
    std::mt19937 random(7);
    auto pick = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    const int counts[] = {0, 1, 2, 7, 60};
    for (int round = 0; round < 400; ++round) {
        page->ScrollType = round % 2 == 0 ? LScrollType::Horizontal : LScrollType::Vertical;
        page->DataCount = counts[round % 5];
        page->ItemSize = {pick(10, 150), pick(10, 150)};
        page->MarginSize = round % 3 == 0 ? Vector2{0, 0} : Vector2{pick(0, 40), pick(0, 40)};
        const int a = page->ScrollType == LScrollType::Horizontal ? 0 : 1;
        const float step = page->ItemSize[a] + page->MarginSize[a];
        Vector2 anchor;  // zero, along the axis either way, or across it
        // Halving the round first gives each anchor case both axes: rounds 2 and 3 both take case
        // 1, one horizontal and one vertical. A plain round % 4 would tie each case to a single
        // axis.
        switch (round / 2 % 4) {
            case 1:
                anchor[a] = pick(-3, 3) * step;
                break;
            case 2:
                anchor[1 - a] = pick(-80, 80);
                break;
            case 3:
                anchor = {pick(-300, 300), pick(-300, 300)};
                break;
            default:
                break;
        }
        page->ContentAnchorPosition = anchor;
        page->Init(-1);
        // From well before record 0 to well past the last record, both axes' signs.
        const float span = step * static_cast<float>(std::max(page->DataCount, 1));
        Vector2 pos;
        // Horizontal records grow towards positive x and vertical ones towards negative y, hence
        // the sign. With a step of 100 and 7 records the magnitude runs from -950 to 1650.
        pos[a] = (a == 0 ? 1.0f : -1.0f) * pick(-0.5f * span - 600, 1.5f * span + 600);
        pos[1 - a] = round % 7 == 0 ? pick(-120, 120) : 0.0f;
        // Written after Init and followed directly by the filter, with no frame between, so
        // exactly this position is tested.
        page->MaskPos = pos;
        page->FilteDataListForShow();
        ASSERT_EQ(Shown(), NearByBruteForce()) << "round " << round;
    }
}

TEST_F(LScrollPageTest, AnAnchorAlongTheGrowthSkipsNoNearRecordAndLeavesNoStaleCopy) {
    page->ContentAnchorPosition = {200, 0};  // two items along the growth
    page->Init(0);
    Settle();
    page->MoveToItemID(5);  // passes records 3 and 4, which the plain scan start would skip
    Settle();
    ASSERT_EQ(page->NowDataID, 5);
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(Shown(), NearByBruteForce());
    const std::vector<int> ids = Shown();
    // Checks both directions: a shown record must hold a copy, and a record passed on the way must
    // have given its copy up.
    for (const auto& data : *page->ScrollDataList) {
        const bool shown = std::find(ids.begin(), ids.end(), data->dataIndex) != ids.end();
        EXPECT_EQ(data->rectTransform.get() != nullptr, shown) << data->dataIndex;
    }
    // Also catches a copy left under the content that no record refers to any more.
    EXPECT_EQ(content->childCount(), 5);
}

TEST_F(LScrollPageTest, RecycleComesBeforeInitAndAFreedCopyIsReusedInTheSameFrame) {
    page->Init(0);
    Settle();
    ASSERT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    Press({450, 300});
    // Both logs are cleared together so that rects[i] stays the transform passed with calls[i].
    calls.clear();
    rects.clear();
    // 50 px left a frame: the list moves 50 x 0.02 + 2 x 1.1 x 50 = 111 per frame.
    Move({-50, 0}, 2);
    // At MaskPos 222 record 4 is 178 away and comes in, while record 0, at 222, is still near
    // enough to stay.
    EXPECT_EQ(calls, (std::vector<std::string>{"init 3", "init 4"}));
    calls.clear();
    rects.clear();
    // Record 0 is now 333 away and leaves; record 1, at 233, stays; record 5, at 167, enters.
    Move({-50, 0}, 1);  // MaskPos 333: record 0 leaves, record 5 comes
    ASSERT_EQ(calls, (std::vector<std::string>{"recycle 0", "init 5"}));
    // The same transform in both callbacks proves that the copy was reused. It only works because
    // recycling runs first; the other order would need an extra copy.
    EXPECT_EQ(rects[0], rects[1]);
    EXPECT_NEAR(page->MaskPos.x, 333.0f, 1e-3f);
    EXPECT_EQ(rects[1]->sceneObject()->name(), "5");
    EXPECT_EQ(rects[1]->parent(), content);
}

TEST_F(LScrollPageTest, AReleaseWithoutSpeedMovesTheRecordNearestThePitchPointToTheView) {
    page->Init(0);
    Settle();
    Press({450, 300});
    Move({-50, 0}, 2);  // MaskPos 222
    // Without this still frame the last drag vector would be -50, and the release would no longer
    // be one without speed.
    Move({0, 0}, 1);    // the finger rests: the drag vector is zero
    calls.clear();
    Release();
    Settle();
    EXPECT_EQ(Count("click 1"), 0);
    // 222 lies 22 from record 2 and 78 from record 3.
    EXPECT_EQ(page->NowDataID, 2);
    EXPECT_EQ(page->MaskPos, page->ScrollDataList->at(2)->anchorPosition);
    EXPECT_EQ(Count("pitch 2"), 1);
}

TEST_F(LScrollPageTest, AClickRaisesClickThenMovesThenOnePitch) {
    page->Init(0);
    Settle();
    calls.clear();
    Press({500, 300});  // record 1
    // A shift of two pixels must still count as a click, not as a drag.
    Input::MoveTouch(0, {502, 301});
    StepFrame(0.02f);
    Release();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "click 1");
    Settle();
    // Counts pitches of all records, so a pitch for a record merely passed would fail here; the
    // next check ties the single one to record 1.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("pitch", 0) == 0; }),
              1);
    EXPECT_EQ(Count("pitch 1"), 1);
    EXPECT_EQ(page->MaskPos, page->ScrollDataList->at(1)->anchorPosition);

    // The flag stops the move, not the callback: click 2 is still raised, but the page stays on
    // record 1.
    page->IsBanItemClick = true;
    calls.clear();
    Press({500, 300});  // record 2, now one step right of the view point
    Release();
    Settle();
    EXPECT_EQ(calls.front(), "click 2");
    EXPECT_EQ(Count("pitch 2"), 0);
    EXPECT_EQ(page->NowDataID, 1);
}

TEST_F(LScrollPageTest, PitchLookFollowsTheStepsUpToPitchItemNum) {
    page->PicthScale = 1.5f;
    page->NarrowScale = 0.5f;
    page->IsFadeMode = true;
    page->PitchAlpha = 1.0f;
    page->NormalAlpha = 0.2f;
    struct Case {
        int pitchItemNum;
        float steps;
        float scale;
        float alpha;
    };
    // The values fit t = min(steps / PitchItemNum, PitchItemNum), with scale 1.5 - t and alpha 1 -
    // 0.8t. For {3, 6}, t is 2, giving -0.5 and -0.6: the look runs on past NarrowScale and
    // NormalAlpha. For {3, 12}, 4 is capped to 3, the same as at 9 steps.
    const Case cases[] = {
        {1, 0, 1.5f, 1.0f}, {1, 0.5f, 1.0f, 0.6f}, {1, 1, 0.5f, 0.2f},   {1, 4, 0.5f, 0.2f},
        {3, 3, 0.5f, 0.2f}, {3, 6, -0.5f, -0.6f},  {3, 9, -1.5f, -1.4f}, {3, 12, -1.5f, -1.4f},
    };
    for (const Case& c : cases) {
        page->PitchItemNum = c.pitchItemNum;
        LScrollData data(0, {}, {}, {}, {c.steps * 100.0f, 0}, {1, 1}, 1);
        page->CalItemScaleToMask(&data);
        EXPECT_NEAR(data.scale.x, c.scale, 1e-5f) << c.pitchItemNum << " " << c.steps;
        EXPECT_EQ(data.scale.y, data.scale.x);
        EXPECT_NEAR(data.alaph, c.alpha, 1e-5f) << c.pitchItemNum << " " << c.steps;
    }
    // Applied to the copies: the item at the view point has the pitch scale and is drawn last.
    page->PitchItemNum = 1;
    page->Init(0);
    Settle();
    RectTransform* middle = page->ScrollDataList->at(0)->rectTransform.get();
    RectTransform* next = page->ScrollDataList->at(1)->rectTransform.get();
    EXPECT_EQ(middle->localScale().x, 1.5f);
    EXPECT_EQ(next->localScale().x, 0.5f);
    EXPECT_NEAR(next->sceneObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.2f, 1e-6f);
    EXPECT_EQ(content->GetChild(content->childCount() - 1), middle);
}

TEST_F(LScrollPageTest, AListDraggedWhollyOutStaysOutAndSnapsToTheNearerEnd) {
    struct Case {
        float finger;  // per frame
        int snapsTo;
    };
    for (const Case c : {Case{-50, 9}, Case{50, 0}}) {
        page->Init(0);
        Settle();
        Press({400, 300});
        int frames = 0;
        // The cap turns a list that never empties into a failed assertion instead of a hang. At
        // 111 px a frame, 50 frames cover 5550 px, far more than the 900 between the first and
        // last records.
        while (!page->ShowDataList->empty() && frames < 50) {
            Move({c.finger, 0}, 1);
            ++frames;
        }
        ASSERT_TRUE(page->ShowDataList->empty());
        const Vector2 out = page->MaskPos;
        // Further dragging must not add distance once nothing is shown.
        Move({c.finger, 0}, 3);
        EXPECT_EQ(page->MaskPos, out);
        Release();
        Settle();
        EXPECT_EQ(page->NowDataID, c.snapsTo);
        EXPECT_EQ(page->MaskPos, page->ScrollDataList->at(c.snapsTo)->anchorPosition);
    }
}

TEST_F(LScrollPageTest, AnEmptyListBindsNothingAndStartsNoMove) {
    page->DataCount = 0;
    page->Init(0);
    Settle();
    Press({400, 300});
    Move({-50, 0}, 3);
    Release();
    Settle();
    // The log was not cleared after Init, so this covers Init as well as the drag and release.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(content->childCount(), 0);
    EXPECT_EQ(page->NowDataID, -1);
    EXPECT_TRUE(page->ShowDataList->empty());
}

TEST_F(LScrollPageTest, ADirectMoveRequestDuringADragIsClearedWithoutAMove) {
    page->Init(0);
    Settle();
    // The press lands on record 0, so the release cannot carry the page to 4; only a request that
    // outlived the drag could.
    Press({400, 300});
    page->TestDirectMove = true;
    page->MoveDataIndex = 4;
    StepFrame(0.02f);
    EXPECT_FALSE(page->TestDirectMove);
    Release();
    Settle();
    EXPECT_EQ(page->NowDataID, 0);
    // MoveDataIndex still holds 4; only the flag was consumed.
    page->TestDirectMove = true;
    Settle();
    EXPECT_EQ(page->NowDataID, 4);
    page->MoveDataIndex = 10;  // no such record: no move
    page->TestDirectMove = true;
    Settle();
    EXPECT_EQ(page->NowDataID, 4);
}

TEST_F(LScrollPageTest, ProgressRunsFromTheFirstRecordToTheLast) {
    page->Init(0);
    Settle();
    page->MoveToItemID(9);
    Settle();
    ASSERT_FALSE(progress.empty());
    // Exact equality relies on a finished move leaving MaskPos on the record's own position, not
    // merely close to it.
    EXPECT_EQ(progress.back(), 1.0f);
    page->MoveToItemID(0);
    Settle();
    EXPECT_EQ(progress.back(), 0.0f);

    // A vertical list runs to -1, so its bar stays at 0.
    auto* bar = MakeRect<engine::Scrollbar>("Bar", canvas_->transform(), {20, 200}, {300, 0});
    page->ScrollBar = engine::HandleOf(bar);
    page->ScrollType = LScrollType::Vertical;
    page->Init(0);
    Settle();
    page->MoveToItemID(9);
    Settle();
    EXPECT_EQ(progress.back(), -1.0f);
    EXPECT_EQ(bar->value(), 0.0f);

    // One record: no division by zero, a full bar, hidden.
    page->DataCount = 1;
    page->ScrollBarHideCount = 0;
    page->Init(0);
    Settle();
    EXPECT_EQ(page->Progress(), 0.0f);
    EXPECT_EQ(bar->size(), 1.0f);
}

TEST_F(LScrollPageTest, TheBarFollowsThePageAndMovesItOnlyOnAUsersValue) {
    // Eleven records make ten steps, so 0.1 on the bar is one record: 0.3 is record 3 and 0.5 is
    // record 5.
    page->DataCount = 11;
    auto* bar = MakeRect<engine::Scrollbar>("Bar", canvas_->transform(), {200, 20}, {0, -200});
    page->ScrollBar = engine::HandleOf(bar);
    page->Init(0);
    Settle();
    EXPECT_TRUE(bar->sceneObject()->activeSelf());
    // The tolerance rules out 1 / 11, about 0.0909.
    EXPECT_NEAR(bar->size(), 0.1f, 1e-6f);
    page->MoveToItemID(3);
    Settle();
    EXPECT_NEAR(bar->value(), 0.3f, 1e-6f);
    EXPECT_EQ(page->NowDataID, 3);  // the page's own writes started no move back
    // A move started by the page's own write to the bar could show up as a second pitch.
    EXPECT_EQ(Count("pitch 3"), 1);

    bar->set_value(0.5f);
    Settle();
    EXPECT_EQ(page->NowDataID, 5);
    EXPECT_EQ(page->MaskPos, page->ScrollDataList->at(5)->anchorPosition);

    page->DataCount = 1;  // hidden at or below the hide count
    page->Init(0);
    // No frame has run since Init, so Init itself must hide the bar.
    EXPECT_FALSE(bar->sceneObject()->activeSelf());
}

}  // namespace
}  // namespace paged_test

namespace paged_test {
namespace {

TEST_F(LScrollPageTest, AMouseDragMovesNothing) {
    page->Init(0);
    Settle();
    Input::SetMousePosition({450, 300, 0});
    Input::PressMouseButton(0);
    StepFrame(0.02f);
    // The mouse press does raise the dragging flag, so the unchanged MaskPos below is not due to a
    // missed press.
    EXPECT_TRUE(page->isDraging);
    for (int i = 1; i <= 3; ++i) {
        Input::SetMousePosition({450.0f - 40.0f * static_cast<float>(i), 300, 0});
        StepFrame(0.02f);
    }
    EXPECT_EQ(page->MaskPos, Vector2(0, 0));
    Input::ReleaseMouseButton(0);
    StepFrame(0.02f);
    EXPECT_FALSE(page->isDraging);
}

TEST_F(LScrollPageTest, ACopyOfThePageKeepsItsTemplateFields) {
    page->DataCount = 12;
    page->ScrollType = LScrollType::Vertical;
    page->ContentAnchorPosition = {0, 40};
    page->PitchItemNum = 3;
    page->IsFadeMode = true;
    auto copy = engine::SceneObject::Instantiate(*page->sceneObject());
    auto* other = copy->GetComponent<LScrollPage>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->DataCount, 12);
    EXPECT_EQ(other->ScrollType, LScrollType::Vertical);
    EXPECT_EQ(other->ContentAnchorPosition, Vector2(0, 40));
    EXPECT_EQ(other->PitchItemNum, 3);
    EXPECT_TRUE(other->IsFadeMode);
    // References are carried over unchanged: both pages share one template and one mask.
    EXPECT_EQ(other->ItemTemplate.get(), page->ItemTemplate.get());
    EXPECT_EQ(other->MaskRect.get(), page->MaskRect.get());
    other->IsAutoInit = false;
    // 5 is no LScrollType value; loading must throw rather than store it.
    nlohmann::json bad = {{"ScrollType", 5}};
    EXPECT_THROW(other->LoadFields(bad), engine::ArgumentError);
}

}  // namespace
}  // namespace paged_test

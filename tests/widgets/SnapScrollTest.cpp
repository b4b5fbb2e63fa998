// Snap scrolling over the toolkit's scroll rect: screen choice after a drag, screen steps,
// immediate moves, the starting screen's range and one screen; the level selector's snap,
// events and the entries' look.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/ui/HScrollSnap.h"
#include "host/ui/HorizontalScrollSnap.h"
#include "host/ui/LevelSwitcher.h"
#include "platform/core/Errors.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector3;

// Four screens of 200 side by side in a 200-wide view: screen k's content x is 200 less than
// screen k - 1's.
class HorizontalScrollSnapTest : public engine::testing::UiTest {
protected:
    // The component's fields are filled in before the one frame at the end. That frame starts it,
    // which is why the first test finds it on screen 2 without calling Reset.
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        engine::Canvas* canvas = MakeCanvas();
        scroll = MakeRect<ScrollRect>("View", canvas->transform(), {200, 100});
        scroll->sceneObject()->AddComponent<engine::Image>();
        // 800 is four screens of 200. The anchors and the pivot all sit at the left middle, so
        // each screen further right means a smaller content x.
        container = MakeRect("Screens", scroll->transform(), {800, 100}, {}, {0, 0.5f}, {0, 0.5f},
                             {0, 0.5f});
        scroll->set_content(container);
        scroll->set_vertical(false);
        snap = scroll->sceneObject()->AddComponent<HorizontalScrollSnap>();
        snap->ScreensContainer = engine::HandleOf<engine::Transform>(container);
        snap->Screens = 4;
        snap->StartingScreen = 2;
        snap->DragEndAction = callbacks::System_Action::FromFunctor([this] { ++ends; }, this);
        StepFrame(0.02f);
    }
    // The move back to cur also puts the container at rest on that screen, so an offset set by a
    // test is lost. Read positions before displacing the container. preIndex survives the round
    // trip, because immediate moves leave it alone.
    Vector3 ScreenPosition(int screen) {  // read back through an immediate move
        const int cur = snap->curIndex();
        snap->MoveScreenImmediate(screen);
        const Vector3 p = container->localPosition();
        snap->MoveScreenImmediate(cur);
        return p;
    }
    // The limit of 200 frames, 4 seconds of virtual time, lets a snap that never ends fail the
    // assertions after it instead of hanging the test.
    void Settle() {
        for (int i = 0; i < 200 && snap->snapping(); ++i) {
            StepFrame(0.02f);
        }
    }
    ScrollRect* scroll = nullptr;
    RectTransform* container = nullptr;
    HorizontalScrollSnap* snap = nullptr;
    int ends = 0;
};

TEST_F(HorizontalScrollSnapTest, ScreensLieOneViewApartAndTheStartIsShown) {
    // SetUp does not set inertia here. With it on, the scroll rect would keep moving the content
    // after a release while the snap pulls it towards a screen.
    EXPECT_FALSE(scroll->inertia());
    EXPECT_EQ(snap->curIndex(), 2);
    EXPECT_NEAR(ScreenPosition(1).x - ScreenPosition(2).x, 200.0f, 1e-3f);
    EXPECT_NEAR(ScreenPosition(2).x - ScreenPosition(4).x, 400.0f, 1e-3f);
    EXPECT_NEAR(container->localPosition().x, ScreenPosition(2).x, 1e-3f);
}

TEST_F(HorizontalScrollSnapTest, ADragEndSnapsByDistanceAndSide) {
    struct Case {
        int start;
        float moved;  // content x from the start screen's position
        int cur, pre;
    };
    // A negative move drags towards the next screen. 40 of 200 falls back to the start screen and
    // 60 changes it. Screen 1 moved by 150 and screen 4 moved by -150 have no neighbour on that
    // side, so they return. pre is the screen that was left, or the start screen when nothing
    // changed.
    const Case cases[] = {
        {2, -40, 2, 2}, {2, 40, 2, 2},  {2, -60, 3, 2},  {2, 60, 1, 2},
        {1, 150, 1, 1}, {1, -60, 2, 1}, {4, -150, 4, 4}, {4, 60, 3, 4},
    };
    for (const Case& c : cases) {
        snap->StartingScreen = c.start;
        // Each case may end on another screen, so the snap is put back on the case's own start
        // before anything is measured.
        snap->Reset();
        const Vector3 home = ScreenPosition(c.start);
        container->set_localPosition(home + Vector3(c.moved, 0, 0));
        // No field of the event is filled in, so the container's displacement is what tells one
        // case from another.
        engine::PointerEventData data(nullptr);
        const int endsBefore = ends;
        snap->OnEndDrag(data);
        // Checked before Settle: the action runs inside OnEndDrag, once, and also when the content
        // only returns to the screen it came from.
        EXPECT_EQ(ends, endsBefore + 1);
        Settle();
        EXPECT_EQ(snap->curIndex(), c.cur) << c.start << " " << c.moved;
        EXPECT_EQ(snap->preIndex(), c.pre) << c.start << " " << c.moved;
        EXPECT_LT((container->localPosition() - ScreenPosition(c.cur)).magnitude(), 0.001f);
    }
}

TEST_F(HorizontalScrollSnapTest, StepsAndImmediateMoves) {
    snap->StartingScreen = 1;
    snap->Reset();
    snap->MoveScreen(4);  // three pages away: one page towards it
    Settle();
    EXPECT_EQ(snap->curIndex(), 2);
    snap->MoveNextScreen();
    Settle();
    EXPECT_EQ(snap->curIndex(), 3);
    snap->MovePreScreen();
    Settle();
    EXPECT_EQ(snap->curIndex(), 2);
    // The last animated step went from 3 to 2, so 3 is the screen left behind. The immediate move
    // below must not replace it with 2.
    EXPECT_EQ(snap->preIndex(), 3);

    snap->MoveScreenImmediate(4);
    EXPECT_EQ(snap->curIndex(), 4);
    EXPECT_EQ(snap->preIndex(), 3);  // left as it was
    // Screens count from 1, so 0, 5 and 9 all lie outside 1 to 4. Moves to them are ignored
    // without an error, whereas Reset throws for such a starting screen.
    snap->MoveScreen(0);
    snap->MoveScreen(5);
    snap->MoveScreenImmediate(9);
    EXPECT_EQ(snap->curIndex(), 4);
}

TEST_F(HorizontalScrollSnapTest, AStartingScreenOutsideTheScreensIsRefusedAndOneScreenStays) {
    // 0 and 5 are the nearest values outside 1 to 4. The current screen is still SetUp's 2 after
    // the throw, so a refused Reset does not change it.
    for (int bad : {0, 5}) {
        snap->StartingScreen = bad;
        EXPECT_THROW(snap->Reset(), engine::IndexOutOfRangeError) << bad;
        EXPECT_EQ(snap->curIndex(), 2);
    }
    // One screen has no gap to a next one, so a spacing worked out by dividing by Screens - 1
    // would divide by zero. The NaN checks watch for that, both after Reset and after a move to
    // the screen already shown.
    snap->Screens = 1;
    snap->StartingScreen = 1;
    container->set_localPosition({-37, 0, 0});
    snap->Reset();
    const Vector3 p = container->localPosition();
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    EXPECT_EQ(snap->curIndex(), 1);
    snap->MoveScreen(1);
    Settle();
    EXPECT_FALSE(std::isnan(container->localPosition().x));
}

// Five entries of 100 in a 100-high view; entry i's centre height is (i + 0.5) x 100, and the
// height in view is 50 + 400 x the vertical position.
class LevelSwitcherTest : public engine::testing::UiTest {
protected:
    // The content is 500 high in a view of 100, which leaves 400 to scroll. Inertia is off so that
    // the content does not drift on between the frames in which the snap is measured.
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        engine::Canvas* canvas = MakeCanvas();
        scroll = MakeRect<ScrollRect>("View", canvas->transform(), {100, 100});
        scroll->sceneObject()->AddComponent<engine::Image>();
        content = MakeRect("Levels", scroll->transform(), {100, 500}, {}, {0.5f, 1}, {0.5f, 1},
                           {0.5f, 1});
        scroll->set_content(content);
        scroll->set_horizontal(false);
        scroll->set_inertia(false);
        for (int i = 0; i < 5; ++i) {
            auto* entry = MakeRect("Level" + std::to_string(i), content, {100, 100});
            entry->sceneObject()->AddComponent<engine::Image>();
            // The fade test reads each entry's alpha from its CanvasRenderer, so one is added if
            // the image did not bring it.
            if (entry->sceneObject()->GetComponent<engine::CanvasRenderer>() == nullptr) {
                entry->sceneObject()->AddComponent<engine::CanvasRenderer>();
            }
        }
        switcher = scroll->sceneObject()->AddComponent<LevelSwitcher>();
        switcher->episodeHeight = 100;
        // Registered before the first frame, so an event sent at startup would show up in changes
        // as well.
        switcher->onLevelChanged->AddListener(engine::Callback<void(int32_t)>::FromFunctor(
            [this](int32_t level) { changes.push_back(level); }, this));
        StepFrame(0.02f);
    }
    // Steps no frame, so callers see the chosen target before the snap has moved the content.
    void EndDragAt(float pos) {
        scroll->set_verticalNormalizedPosition(pos);
        engine::PointerEventData data(nullptr);
        switcher->OnEndDrag(data);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    LevelSwitcher* switcher = nullptr;
    std::vector<int32_t> changes;
};

TEST_F(LevelSwitcherTest, ADragEndGoesToTheNearestEntryAndTellsOnlyAChange) {
    ASSERT_EQ(switcher->episodeCount, 5);
    // Entries are numbered from the bottom, where the vertical position is 0, so entry 0 is the
    // last child.
    EXPECT_EQ(switcher->episodes[0].get(), content->GetChild(4));
    // The height in view is 50 + 400 x 0.375 = 200, which is 50 from both 150 and 250. The tie
    // goes to the lower entry.
    EndDragAt(0.375f);  // exactly between entries 1 and 2
    EXPECT_EQ(switcher->targetIndex, 1);
    EXPECT_EQ(changes, (std::vector<int32_t>{1}));
    // 50 + 400 x 0.27 = 158, nearest to entry 1's 150.
    EndDragAt(0.27f);  // on entry 1 again: no event
    EXPECT_EQ(changes.size(), 1u);
    // The height is 410, 40 from entry 4 and 60 from entry 3. Entry 4's own position is (450 - 50)
    // / 400 = 1.
    EndDragAt(0.9f);
    EXPECT_EQ(changes, (std::vector<int32_t>{1, 4}));
    EXPECT_FLOAT_EQ(switcher->targetPosY, 1.0f);
}

TEST_F(LevelSwitcherTest, TheSnapMovesSixTenthsOfTheGapAFrameAndSwitchingTellsNothing) {
    scroll->set_verticalNormalizedPosition(0.0f);
    // Entry 3's centre is 350, so the target is (350 - 50) / 400 = 0.75. The first frame covers
    // 0.6 x 0.75 = 0.45.
    switcher->switchToLevel(3);
    EXPECT_EQ(switcher->currentLevel, 3);
    EXPECT_FLOAT_EQ(switcher->targetPosY, 0.75f);
    StepFrame(0.02f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.45f, 1e-4f);
    int frames = 0;
    // Each frame leaves four tenths of the gap, so 0.75 shrinks below 0.001 by the eighth frame.
    // The limit of 100 is only there to stop an endless loop.
    while (switcher->snapping && frames < 100) {
        StepFrame(0.02f);
        ++frames;
    }
    EXPECT_FALSE(switcher->snapping);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 0.001f);
    EXPECT_TRUE(changes.empty());
    switcher->switchToLevel(7);  // no such entry
    EXPECT_EQ(switcher->currentLevel, 3);
}

TEST_F(LevelSwitcherTest, EntriesShrinkBelowTheViewPointAndFadeAboveIt) {
    struct Case {
        float pos;
        int entry;
        float y, scale, alpha;
    };
    // At 0.575 the view point is 280. An entry at distance d below it rises by d x d / 300, grows
    // by d / 300 and loses d / 100 of its alpha; one above it sinks and shrinks by the same
    // amounts and stays opaque. Entry 2, with d = 30, gets 250 + 3, 1.1 and 0.7. Scale and alpha
    // stop at 0: entry 0 would have alpha -1.3 and entry 4 scale 1 - 400 / 300. The height has no
    // such limit.
    const Case cases[] = {
        {0.575f, 2, 253.0f, 1.1f, 0.7f},  // 30 above entry 2's centre
        {0.575f, 3, 350.0f - 70.0f * 70.0f / 300.0f / 300.0f * 300.0f, 1.0f - 70.0f / 300.0f, 1.0f},
        {0.575f, 0, 50.0f + 230.0f * 230.0f / 300.0f / 300.0f * 300.0f, 1.0f + 230.0f / 300.0f,
         0.0f},
        {0.0f, 4, 450.0f - 400.0f * 400.0f / 300.0f / 300.0f * 300.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        switcher->UpdateEpisodes({0, c.pos});
        engine::Transform* entry = switcher->episodes[static_cast<size_t>(c.entry)].get();
        EXPECT_NEAR(entry->localPosition().y, c.y, 1e-3f) << c.pos << " " << c.entry;
        EXPECT_NEAR(entry->localScale().x, c.scale, 1e-5f) << c.pos << " " << c.entry;
        EXPECT_NEAR(entry->sceneObject()->GetComponent<engine::CanvasRenderer>()->GetAlpha(),
                    c.alpha, 1e-5f);
    }
}

TEST_F(LevelSwitcherTest, OneEntryGivesPositionZeroAndNoEntriesSnapNowhere) {
    // Content as high as one entry leaves nothing to scroll, so the conversion would be 0 / 0.
    // EXPECT_EQ also fails on NaN.
    switcher->contentHeight = switcher->episodeHeight;  // one entry
    EXPECT_EQ(switcher->yToPosY(50.0f), 0.0f);
    // With both lists empty there is no nearest entry, so a drag end must neither start a snap nor
    // report a level.
    switcher->anchorPointYs.clear();
    switcher->episodes.clear();
    engine::PointerEventData data(nullptr);
    switcher->OnEndDrag(data);
    EXPECT_FALSE(switcher->snapping);
    EXPECT_TRUE(changes.empty());
}

}  // namespace

namespace {

using engine::Input;

// Four pages in a 200-wide view, one view width apart: page i shows at content x -200 i.
class HScrollSnapTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        engine::Canvas* canvas = MakeCanvas();
        scroll = MakeRect<engine::ScrollRect>("View", canvas->transform(), {200, 100});
        // The swipes are real touches sent through the event system, which needs a graphic on the
        // view to hit.
        scroll->sceneObject()->AddComponent<engine::Image>();
        pages = MakeRect("Pages", scroll->transform(), {0, 0});
        scroll->set_content(pages);
        scroll->set_vertical(false);
        // The content rect is created without a size, so a movement type that holds content within
        // the view could pull it away from a page.
        scroll->set_movementType(engine::ScrollRect::MovementType::Unrestricted);
        for (int i = 0; i < 4; ++i) {
            // Pages are 10 wide, so the spacing of 200 checked below can only come from the view's
            // width.
            MakeRect<engine::Image>("Page" + std::to_string(i), pages, {10, 10});
        }
        snap = scroll->sceneObject()->AddComponent<HScrollSnap>();
        StepFrame(0.02f);
    }
    // Runs all 200 frames every time, since no snapping flag is polled here.
    void Settle() {
        for (int i = 0; i < 200; ++i) {
            StepFrame(0.02f);
        }
    }
    // Press, four equal moves and release each get their own frame, so the drag is seen as steps:
    // -140 moves by -35 a frame.
    void Swipe(float dx) {
        Input::BeginTouch(0, {400, 300});
        StepFrame(0.02f);
        for (int i = 1; i <= 4; ++i) {
            Input::MoveTouch(0, {400 + dx * static_cast<float>(i) / 4.0f, 300});
            StepFrame(0.02f);
        }
        Input::EndTouch(0);
        StepFrame(0.02f);
    }
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* pages = nullptr;
    HScrollSnap* snap = nullptr;
};

TEST_F(HScrollSnapTest, GoToScreenShowsAClampedPageAndCountsFromZero) {
    EXPECT_EQ(snap->Screens(), 4);
    EXPECT_EQ(snap->CurrentScreen(), 0);
    EXPECT_EQ(pages->GetChild(3)->localPosition().x - pages->GetChild(2)->localPosition().x,
              200.0f);
    snap->GoToScreen(2, true);
    EXPECT_EQ(snap->CurrentScreen(), 2);
    EXPECT_EQ(pages->anchoredPosition().x, -400.0f);
    // A page past the end is clamped to the last one, 3, where HorizontalScrollSnap ignores such a
    // move.
    snap->GoToScreen(9, true);
    EXPECT_EQ(snap->CurrentPage(), 3);
    // Without the immediate flag the content travels from -600 to -200, so one frame later it must
    // lie strictly between them. After settling it has to be on -200 to the last digit.
    snap->GoToScreen(1, false);
    StepFrame(0.02f);
    EXPECT_GT(pages->anchoredPosition().x, -600.0f);
    EXPECT_LT(pages->anchoredPosition().x, -200.0f);
    Settle();
    EXPECT_EQ(pages->anchoredPosition().x, -200.0f);
    snap->PreviousScreen(true);
    EXPECT_EQ(snap->CurrentScreen(), 0);
    snap->NextScreen(true);
    EXPECT_EQ(snap->CurrentScreen(), 1);
}

TEST_F(HScrollSnapTest, ADragEndSnapsToTheNearestPageOrWithFastSwipeToTheNeighbour) {
    // About -140 is 60 from page 1 and 140 from page 0.
    Swipe(-140);  // most of a page to the left
    Settle();
    EXPECT_EQ(snap->CurrentScreen(), 1);
    EXPECT_EQ(pages->anchoredPosition().x, -200.0f);
    Swipe(-60);  // not far enough for the nearest page to change
    Settle();
    EXPECT_EQ(snap->CurrentScreen(), 1);
    snap->UseFastSwipe = true;
    // The threshold is inclusive: the same 60 that fell back to page 1 above now moves on a page,
    // while 59 still goes by the nearest page.
    snap->FastSwipeThreshold = 60;
    Swipe(-60);
    Settle();
    EXPECT_EQ(snap->CurrentScreen(), 2);
    Swipe(59);  // below the threshold: the nearest page
    Settle();
    EXPECT_EQ(snap->CurrentScreen(), 2);
    Swipe(60);
    Settle();
    EXPECT_EQ(snap->CurrentScreen(), 1);
}

TEST_F(HScrollSnapTest, PagesComeAndGoAndButtonsTogglesAndTheTimerStep) {
    EXPECT_EQ(snap->RemoveChild(7), nullptr);
    EXPECT_EQ(snap->RemoveChild(-1), nullptr);
    engine::SceneObject* removed = snap->RemoveChild(1);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->name(), "Page1");
    EXPECT_EQ(snap->Screens(), 3);
    // The removed page is handed back alive and can be added again. The pages are then laid out
    // anew, with three gaps of 200 from first to last.
    snap->AddChild(removed);
    EXPECT_EQ(snap->Screens(), 4);
    EXPECT_EQ(pages->GetChild(3)->localPosition().x - pages->GetChild(0)->localPosition().x,
              600.0f);

    auto* marks = MakeRect("Marks", scroll->transform(), {0, 0});
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < 4; ++i) {
        toggles.push_back(MakeRect<engine::Toggle>("Mark" + std::to_string(i), marks, {5, 5}));
    }
    auto* next = MakeRect<engine::Button>("Next", scroll->transform(), {10, 10});
    snap->Pagination = engine::HandleOf(marks->sceneObject());
    snap->NextButton = engine::HandleOf(next->sceneObject());
    snap->StartingScreen = 1;
    // SetUp's frame has already started the component, before the marks and the button existed, so
    // Start is called again once the fields are set.
    snap->Start();  // wire the buttons as a template's start would
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    next->onClick()->Invoke();
    Settle();
    EXPECT_EQ(snap->CurrentScreen(), 2);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());

    // 60 frames of 0.02 make 1.2 seconds, more than one interval and less than two, so the timer
    // steps once, from 2 to 3.
    snap->autoSnap = 1.0f;
    for (int i = 0; i < 60; ++i) {
        StepFrame(0.02f);
    }
    EXPECT_EQ(snap->CurrentScreen(), 3);
}

}  // namespace

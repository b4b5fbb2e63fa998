// The event system over injected touches and the mouse: which graphic a raycast picks, the
// press, click, drag and hover sequences, selection, and what canvas groups let through.
#include <gmock/gmock.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests inject touches, mouse and key input, and StepFrame lets the event system turn that
// input into calls on the handlers of the objects under the pointer. Two kinds of evidence are
// checked: click counters fed by button listeners, and one static journal to which the log
// components append their object's name and the event. Because the journal is shared by all
// objects, it also shows the order of calls between parent and child. It outlives a single test,
// so SetUp clears it, and tests clear it again before each sequence they want to compare exactly.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "<object>.<event>" for every pointer event it receives.
class PointerLog : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IDropHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("initDrag"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }

private:
    // The object's name is read when the event arrives, so one component class can serve several
    // objects and the entries still tell them apart, as in "Item.up" and "List.drag".
    void Note(const char* what) { Journal().push_back(sceneObject()->name() + "." + what); }
};

// The same without the drag handlers, so that drags go to an ancestor.
class PressLog : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IDropHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    // Dropping is independent of dragging: an object without drag handlers can still be the target
    // on which another object's drag is released.
    void OnDrop(PointerEventData&) override { Note("drop"); }

private:
    void Note(const char* what) { Journal().push_back(sceneObject()->name() + "." + what); }
};

// Two buttons of 200 x 100 on an overlay canvas; "Top" is drawn after "Bottom" and overlaps
// it by 150 pixels around the screen point (450, 300).
class EventSystemTest : public UiTest {
protected:
    // The base fixture comes first, then the event system and the canvas that the buttons hang on.
    // Tests may rely on both buttons being ready for input when this returns.
    void SetUp() override {
        UiTest::SetUp();
        Journal().clear();
        MakeEventSystem();
        canvas_ = MakeCanvas();
        // Offsets count from the canvas centre at (400, 300), so this button covers x 300 to 500
        // and y 250 to 350.
        bottom_ = MakeRect<Button>("Bottom", canvas_->transform(), {200, 100}, {0, 0});
        bottom_->sceneObject()->AddComponent<Image>();
        // Being created second makes it the later sibling, which puts it on top. It covers x 350
        // to 550, so the two share x 350 to 500.
        top_ = MakeRect<Button>("Top", canvas_->transform(), {200, 100}, {50, 0});
        top_->sceneObject()->AddComponent<Image>();
        Count(bottom_, bottomClicks_);
        Count(top_, topClicks_);
        StepFrame();  // the event system picks its input module
    }

    // The listener holds a reference to the counter, so the counter must live as long as the
    // button can still be clicked. Tests that pass a local variable click only while it is in
    // scope.
    static void Count(Button* button, int& clicks) {
        button->onClick()->AddListener(
            Callback<void()>::FromFunctor([&clicks] { ++clicks; }, &clicks));
    }

    // SetUp fills these for each test. The test framework builds a new fixture object per test, so
    // the counters start from 0 every time.
    Canvas* canvas_ = nullptr;
    Button* bottom_ = nullptr;
    Button* top_ = nullptr;
    int bottomClicks_ = 0;
    int topClicks_ = 0;
};

TEST_F(EventSystemTest, RaycastListsHitsTopmostFirst) {
    PointerEventData data(EventSystem::current());
    data.position = {450, 300};
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(data, hits);
    // An ASSERT, not an EXPECT, because the lines below index into the vector and must not run if
    // it is shorter.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.get(), top_->sceneObject());
    EXPECT_EQ(hits[1].gameObject.get(), bottom_->sceneObject());
    EXPECT_GT(hits[0].depth, hits[1].depth);

    data.position = {320, 300};  // only the bottom one reaches this far left
    // The vector still holds the two earlier hits. The expected size of 1 therefore also requires
    // RaycastAll to replace the contents; appending would give 3.
    EventSystem::current()->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.get(), bottom_->sceneObject());
}

TEST_F(EventSystemTest, TapOverTwoOverlappingButtonsClicksOnlyTheTopmost) {
    Tap(0, {450, 300});
    EXPECT_EQ(topClicks_, 1);
    EXPECT_EQ(bottomClicks_, 0);

    top_->transform()->SetAsFirstSibling();  // now drawn first, under the other
    Tap(0, {450, 300});
    // The counters add up over the whole test, so 1 here means that the second tap added nothing
    // to "Top".
    EXPECT_EQ(topClicks_, 1);
    EXPECT_EQ(bottomClicks_, 1);
}

TEST_F(EventSystemTest, CanvasGroupThatBlocksNothingLetsTheClickThrough) {
    auto* group = top_->sceneObject()->AddComponent<CanvasGroup>();
    // With this off, "Top" is no longer a hit even though it is still drawn above, so the tap
    // reaches "Bottom" at the same point.
    group->set_blocksRaycasts(false);
    Tap(0, {450, 300});
    EXPECT_EQ(topClicks_, 0);
    EXPECT_EQ(bottomClicks_, 1);

    group->set_blocksRaycasts(true);
    group->set_interactable(false);  // still hit, but the button does nothing
    Tap(0, {450, 300});
    EXPECT_EQ(topClicks_, 0);
    // Still 1 from the first tap: a button that is not interactable keeps blocking the one below
    // it instead of passing the click on.
    EXPECT_EQ(bottomClicks_, 1);
}

// Move, press and release each get a frame of their own, so that the event system sees them as
// separate steps.
TEST_F(EventSystemTest, MouseClickWorksLikeATap) {
    Input::SetMousePosition({450, 300, 0});
    StepFrame();
    Input::PressMouseButton(0);
    StepFrame();
    Input::ReleaseMouseButton(0);
    StepFrame();
    EXPECT_EQ(topClicks_, 1);
    EXPECT_EQ(bottomClicks_, 0);
    // The mouse stays where it is after the release, so it still counts as over "Top". A touch
    // pointer behaves differently and is gone once it lifts.
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    // Beyond both buttons, which end at x 550 and y 350.
    Input::SetMousePosition({700, 550, 0});
    StepFrame();
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedButtonIsNoClick) {
    Input::BeginTouch(0, {450, 300});
    StepFrame();
    Input::MoveTouch(0, {455, 300});  // under the threshold, but the release is elsewhere
    StepFrame();
    // Neither button handles drags, so no drag takes the press over. What prevents the click is
    // that nothing lies under the finger when it lifts.
    Input::MoveTouch(0, {750, 550});
    StepFrame();
    Input::EndTouch(0);
    StepFrame();
    EXPECT_EQ(topClicks_, 0);
    EXPECT_EQ(bottomClicks_, 0);
}

// A button inside a drag handler (as in a scroll view): moving past the threshold turns the
// press into a drag of the parent; the button gets its release at once and no click.
TEST_F(EventSystemTest, DragPastThresholdGivesDragSequenceInsteadOfClick) {
    // Added after the two buttons, so it is drawn above them and covers x 200 to 600. Without
    // that, the touch at (400, 300) would land on "Top".
    auto* list = MakeRect<Image>("List", canvas_->transform(), {400, 400}, {0, 0});
    list->sceneObject()->AddComponent<PointerLog>();
    auto* item = MakeRect<Image>("Item", list->transform(), {100, 100});
    item->sceneObject()->AddComponent<PressLog>();
    int itemClicks = 0;
    Count(item->sceneObject()->AddComponent<Button>(), itemClicks);
    StepFrame();
    // Drops whatever the setup frame may have logged, since the comparisons below are exact.
    Journal().clear();

    Input::BeginTouch(3, {400, 300});
    StepFrame();
    Input::MoveTouch(3, {406, 300});  // 6 px: below the 10 px threshold
    StepFrame();
    // Enter goes to the whole chain, innermost first, whereas the press stops at the first object
    // that handles it, so "List" logs no down. The drag preparation skips "Item", which has no
    // drag handler, and finds "List".
    EXPECT_THAT(Journal(), ElementsAre("Item.enter", "List.enter", "Item.down", "List.initDrag"));
    Journal().clear();

    // Now 20 px from the press point. The same frame starts the drag, takes the press from "Item"
    // and delivers the first drag step, in that order.
    Input::MoveTouch(3, {420, 300});
    StepFrame();
    EXPECT_THAT(Journal(), ElementsAre("List.beginDrag", "Item.up", "List.drag"));
    Journal().clear();

    Input::MoveTouch(3, {430, 310});
    StepFrame();
    Input::EndTouch(3);
    StepFrame();
    // The finger lifts at (430, 310), still inside "Item", which spans x 350 to 450. "Item"
    // therefore gets the drop, while the end of the drag goes to "List", which was being dragged.
    // The lifted touch then leaves both, innermost first.
    EXPECT_THAT(Journal(),
                ElementsAre("List.drag", "Item.drop", "List.endDrag", "Item.exit", "List.exit"));
    EXPECT_EQ(itemClicks, 0);
}

TEST_F(EventSystemTest, TapWithoutMovementClicksTheItemInsideTheDragHandler) {
    auto* list = MakeRect<Image>("List", canvas_->transform(), {400, 400}, {0, 0});
    // This component handles clicks too, but the button on "Item" is nearer to the hit and takes
    // the click.
    list->sceneObject()->AddComponent<PointerLog>();
    auto* item = MakeRect<Image>("Item", list->transform(), {100, 100});
    int itemClicks = 0;
    Count(item->sceneObject()->AddComponent<Button>(), itemClicks);
    StepFrame();
    Tap(0, {400, 300});
    EXPECT_EQ(itemClicks, 1);
}

TEST_F(EventSystemTest, PressSelectsTheButtonAndPressElsewhereDeselects) {
    // Inside "Top", which reaches to x 550, and at the right edge of "Bottom".
    Tap(0, {500, 300});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), top_->sceneObject());
    Tap(0, {750, 550});  // nothing there
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, MaskClipsHitsOutsideItsRect) {
    // Centred at (100, 500), so the window covers x 50 to 150, while "Wide" inside it covers x
    // -200 to 400.
    auto* window = MakeRect<Image>("Window", canvas_->transform(), {100, 100}, {-300, 200});
    window->sceneObject()->AddComponent<Mask>();
    auto* wide = MakeRect<Image>("Wide", window->transform(), {600, 100});
    PointerEventData data(EventSystem::current());
    std::vector<RaycastResult> hits;
    // The sum is x 300: within "Wide" but 150 px past the window's right edge.
    data.position = {400 - 300 + 200, 500};  // on "Wide", outside the window
    EventSystem::current()->RaycastAll(data, hits);
    EXPECT_THAT(hits, IsEmpty());
    data.position = {400 - 300, 500};
    EventSystem::current()->RaycastAll(data, hits);
    // Inside the window both images are hit, the child before its parent because it is drawn
    // later.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.get(), wide->sceneObject());
}

TEST_F(EventSystemTest, FailingHandlerIsLoggedAndTheOthersStillRun) {
    // The trigger sits on the same object as the button, so one click reaches both components.
    auto* trigger = top_->sceneObject()->AddComponent<EventTrigger>();
    EventTrigger::Entry entry;
    entry.eventID = EventTriggerType::PointerClick;
    entry.callback->AddListener(Callback<void(BaseEventData&)>::FromFunctor(
        [](BaseEventData&) { throw std::runtime_error("listener broke"); }));
    trigger->triggers().push_back(entry);
    Tap(0, {450, 300});
    EXPECT_EQ(topClicks_, 1);
    // Exactly one entry: the exception is caught and logged once, and it does not escape into the
    // frame step.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("listener broke"), std::string::npos);
}

TEST_F(EventSystemTest, HandlerLookupClimbsToTheAncestorThatHandles) {
    auto* child = MakeRect<Image>("Label", top_->transform(), {50, 20});
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(child->sceneObject()),
              top_->sceneObject());
    // Null because neither the label nor any of its ancestors handles drags.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IDragHandler>(child->sceneObject()), nullptr);
    top_->set_enabled(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(child->sceneObject()), nullptr)
        << "a disabled handler does not count";
}

// Records the selection-side events of its object.
class SelectionLog : public Component,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IUpdateSelectedHandler,
                     public ISubmitHandler,
                     public ICancelHandler,
                     public IScrollHandler {
public:
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }
    void OnUpdateSelected(BaseEventData&) override { Note("updateSelected"); }
    void OnSubmit(BaseEventData&) override { Note("submit"); }
    void OnCancel(BaseEventData&) override { Note("cancel"); }
    // Only the sign of the vertical delta is kept; a delta of exactly 0 would be logged as
    // "scrollDown".
    void OnScroll(PointerEventData& data) override {
        Note(data.scrollDelta.y > 0 ? "scrollUp" : "scrollDown");
    }

private:
    void Note(const char* what) { Journal().push_back(sceneObject()->name() + "." + what); }
};

TEST_F(EventSystemTest, NavigationMovesTheSelectionAndKeysSubmitAndCancel) {
    bottom_->sceneObject()->AddComponent<SelectionLog>();
    top_->sceneObject()->AddComponent<SelectionLog>();
    top_->GetComponent<RectTransform>()->set_anchoredPosition({300, 0});  // clear of "Bottom"
    bottom_->Select();
    StepFrame();
    // Removes the select event and the first frame's update, leaving only what the navigation
    // causes.
    Journal().clear();

    Input::SetAxis("Horizontal", 1.0f);  // "Top" lies to the right
    StepFrame();
    // Back to 0 so that later frames do not navigate again.
    Input::SetAxis("Horizontal", 0.0f);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), top_->sceneObject());
    // The old selection gets its update before the move is handled, then loses the selection
    // before "Top" gains it.
    EXPECT_THAT(Journal(), ElementsAre("Bottom.updateSelected", "Bottom.deselect", "Top.select"));
    Journal().clear();

    Input::PressKey(KeyCode::Return);
    StepFrame();
    Input::ReleaseKey(KeyCode::Return);
    EXPECT_EQ(topClicks_, 1) << "a submit presses the button";
    Input::PressKey(KeyCode::Escape);
    StepFrame();
    Input::ReleaseKey(KeyCode::Escape);
    // Two frames, one per key. In each, the selected object first gets its update and then the
    // key's event.
    EXPECT_THAT(Journal(), ElementsAre("Top.updateSelected", "Top.submit", "Top.updateSelected",
                                       "Top.cancel"));
}

TEST_F(EventSystemTest, MouseWheelScrollsWhatIsUnderThePointer) {
    top_->sceneObject()->AddComponent<SelectionLog>();
    Input::SetMousePosition({450, 300, 0});
    Input::SetAxis("Mouse ScrollWheel", 1.0f);
    StepFrame();
    Input::SetAxis("Mouse ScrollWheel", 0.0f);
    // A second frame with the wheel at rest must add nothing, so the single entry shows one event
    // per wheel step. Nothing is selected here, hence no update entries.
    StepFrame();
    EXPECT_THAT(Journal(), ElementsAre("Top.scrollUp"));
}

TEST_F(EventSystemTest, TouchIsOverAnObjectUntilItLifts) {
    Input::BeginTouch(7, {450, 300});
    StepFrame();
    // Touches are asked for by their id, which must match the one given to BeginTouch.
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(7));
    Input::EndTouch(7);
    StepFrame();
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(7));
}

}  // namespace
}  // namespace engine::testing

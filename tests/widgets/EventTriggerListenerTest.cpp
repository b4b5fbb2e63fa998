// The per-object relay driven by the toolkit's own event system: every one of the 14 events
// raised once on its callback with the listener's object and the record, replaced and cleared
// callbacks, one listener per object, failures logged as warnings through the script runtime's
// logger, and the base trigger's own events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ui/EventTriggerListener.h"
#include "platform/device/KeyCode.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::Vector2;

using Listener = EventTriggerListener;
using PointerSetter = void (Listener::*)(EventTriggerListener_PointerCall);
using SelectSetter = void (Listener::*)(EventTriggerListener_SelectCall);
using MoveSetter = void (Listener::*)(EventTriggerListener_MoveCall);

// An overlay canvas with a 200 x 100 target in the middle of the screen (400, 300) that carries
// the listener, and an event system.
class EventTriggerListenerTest : public engine::testing::UiTest {
protected:
    // The target is 200 wide around x 400, so it covers 300..500; the source is 100 wide around x
    // 150 and covers 100..200. The gestures below rely on these ranges to hit one object and miss
    // the other.
    void SetUp() override {
        UiTest::SetUp();
        // Warnings are kept apart from all other levels, so a test can compare the exact warning
        // list. The writer captures this fixture and has to be taken out again in TearDown.
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            (level == engine::LuaLogLevel::Warning ? warnings : otherLines).emplace_back(text);
        });
        eventSystem_ = MakeEventSystem();
        auto* canvas = MakeCanvas();
        target_ = MakeRect<engine::Image>("Target", canvas->transform(), {200, 100})->sceneObject();
        listener_ = Listener::Get(target_);
        // A draggable object left of the target, to drop on it.
        auto* source = MakeRect<engine::Image>("Source", canvas->transform(), {100, 100}, {-250, 0})
                           ->sceneObject();
        // The source gets a listener of its own, which is what lets a drag start there. No test
        // gives that listener a callback, so nothing it receives ends up in seen.
        Listener::Get(source);
        StepFrame();  // the event system picks its input module
    }
    void TearDown() override {
        // The writer is global and holds a pointer to this fixture, so it is replaced before the
        // fixture goes away; a later log line would otherwise write into a dead object.
        engine::LuaLog::SetWriter({});
        UiTest::TearDown();
    }

    // A callback that notes its event with the object and record it got.
    template <class Call, class Record>
    Call Note(const std::string& event) {
        // One template serves the pointer, select and move callbacks, since they differ only in
        // the record type. The event name is captured by value because the callback outlives this
        // call.
        return Call::FromFunctor(
            [this, event](std::shared_ptr<engine::SceneObject> object, std::shared_ptr<Record> r) {
                // A null record leaves the lambda here, before the event is noted, so the caller's
                // comparison of seen fails as well.
                ASSERT_NE(r, nullptr) << event;
                EXPECT_EQ(object.get(), target_) << event;
                seen.push_back(event);
            });
    }
    // The callbacks sit in separate slots of the listener, so all of them can be set at the same
    // time.
    void SetAll() {
        for (const auto& c : Cases()) {
            c.set(*this);
        }
    }

    // One row of the event table: set installs the noting callback and raise performs a gesture
    // that causes the event. Both take the fixture as an argument, so the table can be built by a
    // static function and holds no pointer to a test.
    struct Case {
        std::string event;
        std::function<void(EventTriggerListenerTest&)> set;
        std::function<void(EventTriggerListenerTest&)> raise;
    };
    // Builds a row for a setter that takes a pointer callback. The setter is a member pointer
    // applied to the fixture's listener when set runs, so the row works for whichever fixture is
    // passed in.
    static Case Pointer(std::string event, PointerSetter setter,
                        std::function<void(EventTriggerListenerTest&)> raise) {
        return {event,
                [event, setter](EventTriggerListenerTest& t) {
                    (t.listener_->*setter)(
                        t.Note<EventTriggerListener_PointerCall, engine::PointerEventData>(event));
                },
                std::move(raise)};
    }
    // The same for setters whose callback receives the plain base record, as select and
    // updateSelect do.
    static Case Select(std::string event, SelectSetter setter,
                       std::function<void(EventTriggerListenerTest&)> raise) {
        return {event,
                [event, setter](EventTriggerListenerTest& t) {
                    (t.listener_->*setter)(
                        t.Note<EventTriggerListener_SelectCall, engine::BaseEventData>(event));
                },
                std::move(raise)};
    }
    // The same for the move setter, whose callback receives an axis record.
    static Case Move(std::string event, MoveSetter setter,
                     std::function<void(EventTriggerListenerTest&)> raise) {
        return {event,
                [event, setter](EventTriggerListenerTest& t) {
                    (t.listener_->*setter)(
                        t.Note<EventTriggerListener_MoveCall, engine::AxisEventData>(event));
                },
                std::move(raise)};
    }

    // Gestures that raise each event once.
    void TapTarget() { Tap(0, {400, 300}); }
    // Press, move and release are in separate steps so that the event system sees three states.
    // The finger goes from 400 to 430 and stays inside the target's 300..500, so the target is
    // both the dragged object and the drop object.
    void DragOnTarget() {
        Input::BeginTouch(0, {400, 300});
        StepFrame();
        Input::MoveTouch(0, {430, 300});  // past the 10 px threshold: begin drag, then drag
        StepFrame();
        Input::EndTouch(0);  // released over the target: drop, end drag
        StepFrame();
    }
    // The press at x 150 lands on the source and the release at x 400 on the target. The source is
    // therefore the dragged object and the target receives the drop.
    void DropOnTarget() {
        Input::BeginTouch(0, {150, 300});
        StepFrame();
        Input::MoveTouch(0, {400, 300});
        StepFrame();
        Input::EndTouch(0);
        StepFrame();
    }
    // One step with the mouse on the target delivers both the enter and the scroll. The axis is
    // reset so that later steps do not scroll again, and the mouse is moved away without a step,
    // so the exit comes with the next step someone else runs.
    void WheelOverTarget() {
        Input::SetMousePosition({400, 300, 0});
        Input::SetAxis("Mouse ScrollWheel", 1.0f);
        StepFrame();
        Input::SetAxis("Mouse ScrollWheel", 0.0f);
        Input::SetMousePosition({10, 10, 0});
    }
    void SelectTarget() { engine::EventSystem::current()->SetSelectedGameObject(target_); }
    void Deselect() { engine::EventSystem::current()->SetSelectedGameObject(nullptr); }
    // Move events go to the selected object, so the target is selected first. The axis is held for
    // a single step and reset before the next, which gives one move and no repeats.
    void NavigateRight() {
        SelectTarget();
        Input::SetAxis("Horizontal", 1.0f);
        StepFrame();
        Input::SetAxis("Horizontal", 0.0f);
        Deselect();
    }
    // The key is down for exactly one step. What it triggers depends on the current selection, so
    // a test selects the target first.
    void PressKey(engine::KeyCode key) {
        Input::PressKey(key);
        StepFrame();
        Input::ReleaseKey(key);
    }

    // The 14 rows are 11 pointer, 2 select and 1 move. A plain tap is enough for six of them,
    // including checkDrag, which comes with the press and needs no movement.
    static std::vector<Case> Cases() {
        using T = EventTriggerListenerTest;
        return {
            Pointer("enter", &Listener::AddPointEnterFunc, [](T& t) { t.TapTarget(); }),
            Pointer("exit", &Listener::AddPointExitFunc, [](T& t) { t.TapTarget(); }),
            Pointer("down", &Listener::AddPointDownFunc, [](T& t) { t.TapTarget(); }),
            Pointer("up", &Listener::AddPointUpFunc, [](T& t) { t.TapTarget(); }),
            Pointer("click", &Listener::AddPointClickFunc, [](T& t) { t.TapTarget(); }),
            Pointer("checkDrag", &Listener::AddCheckDragFunc, [](T& t) { t.TapTarget(); }),
            Pointer("beginDrag", &Listener::AddBeginDragFunc, [](T& t) { t.DragOnTarget(); }),
            Pointer("drag", &Listener::AddDragFunc, [](T& t) { t.DragOnTarget(); }),
            Pointer("endDrag", &Listener::AddDragEndFunc, [](T& t) { t.DragOnTarget(); }),
            Pointer("drop", &Listener::AddDropFunc, [](T& t) { t.DropOnTarget(); }),
            Pointer("scroll", &Listener::AddScrollFunc, [](T& t) { t.WheelOverTarget(); }),
            Select("select", &Listener::AddSelectFunc,
                   [](T& t) {
                       t.SelectTarget();
                       t.Deselect();
                   }),
            Select("updateSelect", &Listener::AddUpdateSelectFunc,
                   [](T& t) {
                       t.SelectTarget();
                       // The update event is sent by a step while the object is selected, so
                       // exactly one step between selecting and deselecting gives one call.
                       t.StepFrame();
                       t.Deselect();
                   }),
            Move("move", &Listener::AddMoveFunc, [](T& t) { t.NavigateRight(); }),
        };
    }

    std::shared_ptr<engine::SceneObject> eventSystem_;
    // Raw pointer to an object of the scene; the test that destroys the target must not use it for
    // gestures afterwards.
    engine::SceneObject* target_ = nullptr;
    Listener* listener_ = nullptr;
    std::vector<std::string> seen;
    std::vector<std::string> warnings;
    std::vector<std::string> otherLines;
};

TEST_F(EventTriggerListenerTest, EachEventReachesOnlyItsOwnCallbackOnce) {
    const auto cases = Cases();
    ASSERT_EQ(cases.size(), 14u);
    for (const Case& c : cases) {
        // Callbacks from the previous row are removed, so one callback is installed at a time. A
        // gesture raises several events, a tap at least six, and the ones without a callback must
        // pass silently.
        listener_->ClearEvents();
        seen.clear();
        c.set(*this);
        c.raise(*this);
        // Comparing the whole list checks three things together: the callback ran, it ran once,
        // and it was the one for this event.
        EXPECT_EQ(seen, std::vector<std::string>{c.event}) << c.event;
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(EventTriggerListenerTest, TheRecordIsTheEventSystemsOwn) {
    std::shared_ptr<engine::PointerEventData> record;
    listener_->AddPointDownFunc(EventTriggerListener_PointerCall::FromFunctor(
        [&](std::shared_ptr<engine::SceneObject>, std::shared_ptr<engine::PointerEventData> r) {
            // Keeping the shared pointer extends the record's life past the callback, so its
            // fields can be read after the step.
            record = r;
            r->Use();
        }));
    // Touch 4 instead of 0 makes the id check meaningful, since a record with a default id would
    // not match it.
    Input::BeginTouch(4, {400, 300});
    StepFrame();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pointerId, 4);
    EXPECT_EQ(record->pressPosition, Vector2(400, 300));
    EXPECT_EQ(record->pointerPress(), target_);
    Input::EndTouch(4);
    StepFrame();
    // The script's copy outlives the event system's use of it.
    EXPECT_EQ(record->pointerId, 4);
}

TEST_F(EventTriggerListenerTest, ASecondSetterReplacesTheFirstAndGetGivesTheSameListener) {
    listener_->AddPointClickFunc(
        Note<EventTriggerListener_PointerCall, engine::PointerEventData>("first"));
    listener_->AddPointClickFunc(
        Note<EventTriggerListener_PointerCall, engine::PointerEventData>("second"));
    TapTarget();
    EXPECT_EQ(seen, std::vector<std::string>{"second"});
    EXPECT_EQ(Listener::Get(target_), listener_);
    // A second Get must find the existing component; adding another would make the event system
    // deliver each event twice to the object.
    EXPECT_EQ(target_->GetComponents<Listener>().size(), 1u);
    EXPECT_THROW(Listener::Get(nullptr), engine::NullReferenceError);
}

TEST_F(EventTriggerListenerTest, FailuresAreWarningsWithTheirPrefixAndTheNextEventStillRuns) {
    int runs = 0;
    // Makes a callback that counts its run before throwing. The count shows that the callback was
    // entered even though it never returns normally.
    auto failing = [&runs](const char* message, std::string traceback) {
        return EventTriggerListener_PointerCall::FromFunctor(
            [&runs, message, traceback](std::shared_ptr<engine::SceneObject>,
                                        std::shared_ptr<engine::PointerEventData>) {
                ++runs;
                throw engine::LuaException(message, traceback);
            });
    };
    listener_->AddScrollFunc(failing("wheel broke", "stack traceback:\n\tx.lua:1"));
    listener_->AddPointEnterFunc(failing("enter broke", ""));
    WheelOverTarget();
    ASSERT_EQ(warnings.size(), 2u) << "the mouse entered, then scrolled";
    // An empty traceback adds nothing after the message, not even a line break; the scroll warning
    // below has a traceback and gets it on a new line.
    EXPECT_EQ(warnings[0], "OnPointerEnter:enter broke");
    EXPECT_EQ(warnings[1], "onScroll:wheel broke\nstack traceback:\n\tx.lua:1");
    StepFrame();  // the mouse leaves
    WheelOverTarget();
    // Two callbacks over two wheel gestures make 4 runs, so a callback that threw stays installed
    // and is called again. The step before is needed, because the mouse must leave before it can
    // enter a second time.
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(warnings.size(), 4u);

    warnings.clear();
    // A touch on the target raises enter before down. Without this removal the enter callback
    // would fail too and add a second warning.
    listener_->RemovePointEnterFunc();
    listener_->AddPointDownFunc(EventTriggerListener_PointerCall::FromFunctor(
        [](std::shared_ptr<engine::SceneObject>, std::shared_ptr<engine::PointerEventData>) {
            // An ordinary exception takes the same path as a script error: prefix and message,
            // with no traceback.
            throw std::runtime_error("plain failure");
        }));
    Input::BeginTouch(0, {400, 300});
    StepFrame();
    EXPECT_EQ(warnings, std::vector<std::string>{"OnPointerDown:plain failure"});
    EXPECT_TRUE(errors.empty()) << "nothing reaches the engine log";
}

TEST_F(EventTriggerListenerTest, NothingRunsAfterClearEventsOrOnceTheObjectIsDestroyed) {
    SetAll();
    listener_->ClearEvents();
    for (const Case& c : Cases()) {
        // The gestures still reach the listener, which has no callbacks left, so this also checks
        // that empty slots are harmless for all 14 events.
        c.raise(*this);
    }
    EXPECT_TRUE(seen.empty());

    // The callbacks are set again so that destruction has something to clear.
    SetAll();
    // The handle still reaches the listener after its object is destroyed, which the raw target
    // pointer is not used for.
    engine::Handle<Listener> kept = engine::HandleOf(listener_);
    engine::Object::DestroyImmediate(target_);
    ASSERT_TRUE(kept.raw()->IsDestroyed());
    EXPECT_TRUE(kept.raw()->onPointerClick.empty());
    EXPECT_TRUE(kept.raw()->onMove.empty());
    engine::PointerEventData pointer(engine::EventSystem::current());
    kept.raw()->OnPointerClick(pointer);  // a script holding the listener may still call it
    EXPECT_TRUE(seen.empty());
}

TEST_F(EventTriggerListenerTest, DeselectSubmitAndCancelKeepTheBaseTriggersEntries) {
    std::vector<std::string> base;
    // Builds a base trigger entry whose listener records its name, so base shows which entries ran
    // and in what order.
    auto entry = [&base](engine::EventTriggerType id, std::string name) {
        engine::EventTrigger::Entry e;
        e.eventID = id;
        e.callback->AddListener(engine::Callback<void(engine::BaseEventData&)>::FromFunctor(
            [&base, name](engine::BaseEventData&) { base.push_back(name); }, nullptr));
        return e;
    };
    listener_->triggers().push_back(entry(engine::EventTriggerType::Deselect, "deselect"));
    listener_->triggers().push_back(entry(engine::EventTriggerType::Submit, "submit"));
    listener_->triggers().push_back(entry(engine::EventTriggerType::Cancel, "cancel"));
    listener_->triggers().push_back(entry(engine::EventTriggerType::PointerClick, "click"));
    // Submit and cancel are sent to the selected object, so the target stays selected across both
    // key presses.
    SelectTarget();
    PressKey(engine::KeyCode::Return);
    PressKey(engine::KeyCode::Escape);
    Deselect();
    TapTarget();  // the relayed click does not run the base entries
    // The order is that of the gestures, not of registration: deselect was added first but runs
    // last, and click is absent.
    EXPECT_EQ(base, (std::vector<std::string>{"submit", "cancel", "deselect"}));
}

}  // namespace

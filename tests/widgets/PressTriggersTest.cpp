// The press triggers on the virtual clock: long-press progress and firing, click on release,
// the strict and touch rules, and pull values at the scroll view's ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/press/PressTriggers.h"
#include "platform/device/Input.h"
#include "platform/ui/EventData.h"
#include "platform/ui/ScrollRect.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;
using engine::testing::UiTest;

// Calls the press and pull triggers' pointer handlers directly with hand-made event records, while
// StepFrame moves a virtual clock. Listeners append names to one list and numbers to another, so a
// test compares the exact sequence and an unwanted event fails it too. Tests of the touch rules
// also inject a touch and run a frame before pressing, because those rules look at the touch and
// not at the record alone. A derived fixture adds a scroll view, where a pull is the vertical way
// from a record's press position to its position.
class PressTriggersTest : public UiTest {
protected:
    // The record has no event system, which suffices for handlers called directly. Leaving out
    // press puts the press position at the origin, which matters to the pull tests alone.
    PointerEventData At(Vector2 position, Vector2 press = {}) {
        PointerEventData data(nullptr);
        data.position = position;
        data.pressPosition = press;
        return data;
    }
    // Gives the trigger a bare object of its own, with no canvas or scroll view around it.
    template <class T>
    T* Make() {
        return SceneObject::Create("Trigger")->AddComponent<T>();
    }
    // The name is captured by value, so the listener stays valid after the caller's string is
    // gone. Several events write to the same list, which keeps their relative order.
    void Listen(PressEvent& event, const std::string& name) {
        event.AddListener(PressEvent::CallbackType::FromFunctor(
            [this, name] { calls.push_back(name); }, &event));
    }
    std::vector<std::string> calls;
    std::vector<float> values;
};

// One trigger goes through both outcomes: a hold of 0.9 seconds, then a press of 0.3 seconds.
TEST_F(PressTriggersTest, UILongPressHoldFiresOnceAndAShortPressClicks) {
    auto* trigger = Make<UILongPressTrigger>();
    Listen(*trigger->onPressed, "pressed");
    Listen(*trigger->onReleased, "released");
    Listen(*trigger->onClicked, "clicked");
    Listen(*trigger->onLongPressed, "long");
    trigger->onLongPressProgress->AddListener(
        UILongPressTrigger::LongPressProgressEvent::CallbackType::FromFunctor(
            [this](float value) { values.push_back(value); }, this));
    StepFrame(0.1f);
    auto down = At({10, 10});
    trigger->OnPointerDown(down);
    for (int i = 0; i < 9; ++i) {
        StepFrame(0.1f);
    }
    // The exact comparison also proves that the long press did not fire a second time in the
    // frames after its threshold.
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "long"}));
    ASSERT_GE(values.size(), 8u);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_LT(values.front(), values.back());
    // After a long press the release adds neither "released" nor "clicked", so the count stays at
    // two.
    trigger->OnPointerUp(down);
    EXPECT_EQ(calls.size(), 2u);

    calls.clear();
    trigger->OnPointerDown(down);
    StepFrame(0.1f);
    StepFrame(0.1f);
    StepFrame(0.1f);
    trigger->OnPointerUp(down);
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released", "clicked"}));
}

// The same one-second hold runs twice, first without a touch and then with one at the record's
// position; in strict mode the second alone gives a long press.
TEST_F(PressTriggersTest, StrictNeedsATouchThatStayed) {
    auto* trigger = Make<UILongPressTrigger>();
    trigger->strict = true;
    Listen(*trigger->onLongPressed, "long");
    Listen(*trigger->onReleased, "released");
    auto down = At({10, 10});
    trigger->OnPointerDown(down);
    for (int i = 0; i < 10; ++i) {
        StepFrame(0.1f);
    }
    trigger->OnPointerUp(down);  // the press ended at the threshold
    EXPECT_TRUE(calls.empty());

    Input::BeginTouch(0, {10, 10});
    // A frame of zero length lets the injected touch take effect without moving the clock.
    StepFrame(0.0f);
    trigger->OnPointerDown(down);
    for (int i = 0; i < 10; ++i) {
        StepFrame(0.1f);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"long"}));
}

TEST_F(PressTriggersTest, LongPressTriggerNeedsATouchAndReleasesLateWithoutClick) {
    auto* trigger = Make<LongPressTrigger>();
    Listen(*trigger->onReleased, "released");
    Listen(*trigger->onClick, "click");
    Listen(*trigger->onLongPressed, "long");
    auto down = At({10, 10});
    // A mouse: no long press, and a late release is no click.
    trigger->OnPointerDown(down);
    for (int i = 0; i < 10; ++i) {
        StepFrame(0.1f);
    }
    trigger->OnPointerUp(down);
    EXPECT_EQ(calls, (std::vector<std::string>{"released"}));
    // A touch within a pixel: the long press fires once, the release is no click.
    calls.clear();
    // The touch is half a pixel from the record's x of 10, inside the tolerance; the later move to
    // 12 makes the distance 2.
    Input::BeginTouch(0, {10.5f, 10});
    StepFrame(0.0f);
    trigger->OnPointerDown(down);
    for (int i = 0; i < 12; ++i) {
        StepFrame(0.1f);
    }
    trigger->OnPointerUp(down);
    EXPECT_EQ(calls, (std::vector<std::string>{"long", "released"}));
    // Moved 2 pixels: no long press.
    calls.clear();
    Input::MoveTouch(0, {12, 10});
    StepFrame(0.0f);
    trigger->OnPointerDown(down);
    for (int i = 0; i < 10; ++i) {
        StepFrame(0.1f);
    }
    EXPECT_TRUE(calls.empty());
    // A quick release: released, then click; an exit only releases.
    Input::EndTouch(0);
    StepFrame(0.0f);
    trigger->OnPointerDown(down);
    trigger->OnPointerUp(down);
    // The exit has already released this press, so the OnPointerUp after it adds nothing: the list
    // ends with one "released", not two.
    trigger->OnPointerDown(down);
    trigger->OnPointerExit(down);
    trigger->OnPointerUp(down);
    EXPECT_EQ(calls, (std::vector<std::string>{"released", "click", "released"}));
}

class PullTest : public PressTriggersTest {
protected:
    void SetUp() override {
        PressTriggersTest::SetUp();
        Canvas* canvas = MakeCanvas();
        auto* viewport = MakeRect("View", canvas->transform(), {100, 100});
        auto* content = MakeRect("Content", viewport, {100, 400});
        scroll = viewport->sceneObject()->AddComponent<ScrollRect>();
        scroll->set_content(content);
        scroll->set_viewport(viewport);
        scroll->set_horizontal(false);
        trigger = viewport->sceneObject()->AddComponent<UIPullToRefreshTrigger>();
        trigger->dist = 100;
        Listen(*trigger->onDragEnd, "end");
        Listen(*trigger->onRefreshTop, "top");
        Listen(*trigger->onRefreshBottom, "bottom");
        // This listener writes to both lists, so its place among "end", "top" and "bottom" can be
        // checked along with its number.
        trigger->onValueChanged->AddListener(UIPullToRefreshTrigger::PullEvent::CallbackType::FromFunctor(
            [this](float value) {
                values.push_back(value);
                calls.push_back("value");
            },
            this));
    }
    ScrollRect* scroll = nullptr;
    UIPullToRefreshTrigger* trigger = nullptr;
};

TEST_F(PullTest, PullsAtTheEndsReportAndRefresh) {
    scroll->set_verticalNormalizedPosition(1.0f);
    ASSERT_GE(scroll->verticalNormalizedPosition(), 1.0f);
    // Dragging down from y 200 to 150 is a pull of 50, and 50 / 100 gives 0.5.
    auto half = At({50, 150}, {50, 200});
    trigger->OnDrag(half);
    EXPECT_EQ(values, (std::vector<float>{0.5f}));
    // From 200 to 80 is 120, beyond dist, so ending the drag refreshes and then reports 0.
    auto far = At({50, 80}, {50, 200});
    calls.clear();
    values.clear();
    trigger->OnEndDrag(far);
    EXPECT_EQ(calls, (std::vector<std::string>{"end", "top", "value"}));
    EXPECT_EQ(values, (std::vector<float>{0.0f}));

    scroll->set_verticalNormalizedPosition(0.0f);
    values.clear();
    calls.clear();
    // Upwards the sign turns: (200 - 250) / 100 is -0.5, reported at the bottom end.
    auto up = At({50, 250}, {50, 200});
    trigger->OnDrag(up);
    EXPECT_EQ(values, (std::vector<float>{-0.5f}));
    auto upFar = At({50, 320}, {50, 200});
    trigger->OnEndDrag(upFar);
    // The list was not cleared after OnDrag, so its first "value" comes from that drag and the
    // last from the reset at the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"value", "end", "bottom", "value"}));

    // Halfway through the content the same drag that gave 0.5 at the top reports nothing.
    scroll->set_verticalNormalizedPosition(0.5f);
    values.clear();
    trigger->OnDrag(half);
    EXPECT_TRUE(values.empty());

    // Back at the top, where this drag did report, so the silence below is due to the zero
    // distance, which would otherwise be a divisor.
    scroll->set_verticalNormalizedPosition(1.0f);
    trigger->dist = 0;
    trigger->OnDrag(half);
    EXPECT_TRUE(values.empty());
}

TEST_F(PressTriggersTest, APullTriggerWithoutAScrollViewRaisesTheMissingObjectError) {
    auto* trigger = Make<UIPullToRefreshTrigger>();
    // A real distance is set, so the error is not hidden by the case of a zero distance.
    trigger->dist = 100;
    auto data = At({0, 0});
    EXPECT_THROW(trigger->OnDrag(data), MissingComponentError);
    EXPECT_THROW(trigger->OnEndDrag(data), MissingComponentError);
}

TEST_F(PressTriggersTest, UIEventTriggerRelays) {
    auto* trigger = Make<UIEventTrigger>();
    Listen(*trigger->didEnter, "enter");
    Listen(*trigger->didExit, "exit");
    trigger->uiEvent->AddListener(UIEventTrigger::UICustomEvent::CallbackType::FromFunctor(
        [this](const std::string& info) { calls.push_back(info); }, this));
    trigger->DidEnter();
    trigger->OnCustom("go");
    trigger->DidExit();
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "go", "exit"}));
}

}  // namespace

// The list's scroll bar: its own press, drag and release handling first, then the start and
// end actions; an end of drag only tells the end; unset actions are skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/LScrollBar.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::testing::UiTest;

class LScrollBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        engine::Canvas* canvas = MakeCanvas();
        bar_ = MakeRect<LScrollBar>("Bar", canvas->transform(), {200, 20});
        bar_->sceneObject()->AddComponent<engine::Image>();
        auto* area = MakeRect("Area", bar_->transform(), {}, {}, {0, 0}, {1, 1});
        auto* handle = MakeRect("Handle", area, {}, {}, {0, 0}, {1, 1});
        handle->sceneObject()->AddComponent<engine::Image>();
        bar_->set_handleRect(handle);
        bar_->set_size(0.2f);
    }
    void Track() {
        bar_->TriggerOnBeginDrag = callbacks::System_Action::FromFunctor(
            [this] { calls_.push_back("begin " + State()); }, this);
        bar_->TriggerOnEndDrag = callbacks::System_Action::FromFunctor(
            [this] { calls_.push_back("end " + State()); }, this + 1);
    }
    std::string State() const {
        return std::to_string(bar_->value()).substr(0, 4) + (bar_->IsPressed() ? " pressed" : "");
    }
    LScrollBar* bar_ = nullptr;
    std::vector<std::string> calls_;
};

TEST_F(LScrollBarTest, OwnHandlingComesBeforeTheActions) {
    Track();
    StepFrame();
    // A press on the track: the bar moves and shows pressed before the start action runs.
    Input::BeginTouch(0, {480, 300});
    StepFrame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"begin 0.20 pressed"}));
    // The drag's start (the bar takes the drag at once) tells the start again.
    Input::MoveTouch(0, {490, 300});
    StepFrame();
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1].rfind("begin", 0), 0u);
    // Release: pointer-up (own handling, then the end action), then the end of the drag.
    Input::EndTouch(0);
    StepFrame();
    ASSERT_EQ(calls_.size(), 4u);
    EXPECT_EQ(calls_[2].find("pressed"), std::string::npos);
    EXPECT_EQ(calls_[2].rfind("end", 0), 0u);
    EXPECT_EQ(calls_[3].rfind("end", 0), 0u);
}

TEST_F(LScrollBarTest, EndOfDragOnlyTellsTheEndAndUnsetActionsAreSkipped) {
    engine::PointerEventData data(nullptr);
    data.position = {480, 300};
    bar_->OnPointerDown(data);  // no actions set: nothing to call
    bar_->OnEndDrag(data);
    bar_->OnPointerUp(data);
    Track();
    const float value = bar_->value();
    bar_->OnEndDrag(data);
    EXPECT_EQ(bar_->value(), value);
    EXPECT_EQ(calls_, (std::vector<std::string>{"end " + State()}));
}

}  // namespace

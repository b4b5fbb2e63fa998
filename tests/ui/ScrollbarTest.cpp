// The scroll bar: value and size kept in 0..1, steps, the handle rect in four directions, the
// value event, and the pointer: a drag of the handle and a press on the track.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

// A 200 x 20 bar in the middle of the screen: its track spans x 300..500, y 290..310.
class ScrollbarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UiToolkit::RegisterComponents();
        MakeEventSystem();
        Canvas* canvas = MakeCanvas();
        bar_ = MakeRect<Scrollbar>("Bar", canvas->transform(), {200, 20});
        bar_->sceneObject()->AddComponent<Image>();
        RectTransform* area = MakeRect("Sliding Area", bar_->transform(), {}, {}, {0, 0}, {1, 1});
        handle_ = MakeRect("Handle", area, {}, {}, {0, 0}, {1, 1});
        handle_->sceneObject()->AddComponent<Image>();
        bar_->set_handleRect(handle_);
        bar_->onValueChanged()->AddListener(Callback<void(float)>::FromFunctor(
            [this](float value) { changes_.push_back(value); }, this));
    }
    void Drag(Vector2 from, Vector2 to) {
        Input::BeginTouch(0, from);
        StepFrame();
        Input::MoveTouch(0, to);
        StepFrame();
        Input::EndTouch(0);
        StepFrame();
    }
    Scrollbar* bar_ = nullptr;
    RectTransform* handle_ = nullptr;
    std::vector<float> changes_;
};

TEST_F(ScrollbarTest, ValueAndSizeStayInRangeAndStepsSnap) {
    bar_->set_value(1.7f);
    EXPECT_EQ(bar_->value(), 1.0f);
    bar_->set_value(-3.0f);
    EXPECT_EQ(bar_->value(), 0.0f);
    bar_->set_value(0.0f);  // no change, no event
    bar_->SetValueWithoutNotify(0.4f);
    EXPECT_EQ(bar_->value(), 0.4f);
    EXPECT_EQ(changes_, (std::vector<float>{1.0f, 0.0f}));

    bar_->set_size(1.0f / 0.0f);  // one record's 1 / 0 fills the bar
    EXPECT_EQ(bar_->size(), 1.0f);
    bar_->set_size(-2.0f);
    EXPECT_EQ(bar_->size(), 0.0f);
    EXPECT_THROW(bar_->set_value(std::nanf("")), ArgumentError);
    EXPECT_EQ(bar_->value(), 0.4f);

    bar_->set_numberOfSteps(5);  // stops at 0, 0.25, 0.5, 0.75, 1
    EXPECT_EQ(bar_->value(), 0.5f);
    bar_->set_value(0.6f);
    EXPECT_EQ(bar_->value(), 0.5f);
    bar_->set_value(0.65f);
    EXPECT_EQ(bar_->value(), 0.75f);
}

TEST_F(ScrollbarTest, HandleCoversSizeAlongEachDirection) {
    struct Case {
        Scrollbar::Direction direction;
        int axis;
        float min, max;
    };
    // value 0.25, size 0.2: the handle moves 0.25 of the remaining 0.8.
    const Case cases[] = {{Scrollbar::Direction::LeftToRight, 0, 0.2f, 0.4f},
                          {Scrollbar::Direction::RightToLeft, 0, 0.6f, 0.8f},
                          {Scrollbar::Direction::BottomToTop, 1, 0.2f, 0.4f},
                          {Scrollbar::Direction::TopToBottom, 1, 0.6f, 0.8f}};
    bar_->set_size(0.2f);
    bar_->set_value(0.25f);
    for (const Case& c : cases) {
        bar_->set_direction(c.direction);
        EXPECT_NEAR(handle_->anchorMin()[c.axis], c.min, 1e-6f);
        EXPECT_NEAR(handle_->anchorMax()[c.axis], c.max, 1e-6f);
        EXPECT_EQ(handle_->anchorMin()[1 - c.axis], 0.0f);
        EXPECT_EQ(handle_->anchorMax()[1 - c.axis], 1.0f);
    }
}

TEST_F(ScrollbarTest, DraggingTheHandleMovesTheValueAlongItsAxis) {
    bar_->set_size(0.2f);  // the handle spans x 300..340 at value 0
    StepFrame();
    Drag({320, 300}, {370, 300});  // 50 of the remaining 160 pixels
    EXPECT_NEAR(bar_->value(), 50.0f / 160.0f, 1e-6f);
    EXPECT_EQ(changes_.size(), 1u);

    bar_->set_direction(Scrollbar::Direction::RightToLeft);  // handle now right of centre
    StepFrame();
    const float before = bar_->value();
    Drag({500 - 160 * before - 20, 300}, {500 - 160 * before - 20 - 80, 300});
    EXPECT_NEAR(bar_->value(), before + 0.5f, 1e-5f);

    Drag({350, 300}, {350, 600});  // on the handle, across the axis: nothing changes
    EXPECT_NEAR(bar_->value(), before + 0.5f, 1e-5f);
}

TEST_F(ScrollbarTest, PressOnTheTrackMovesOneHandleLength) {
    bar_->set_size(0.3f);
    StepFrame();
    Input::BeginTouch(0, {480, 300});
    StepFrame();
    EXPECT_NEAR(bar_->value(), 0.3f, 1e-6f);
    Input::EndTouch(0);
    StepFrame();
    Input::BeginTouch(0, {305, 300});  // left of the handle now
    StepFrame();
    Input::EndTouch(0);
    StepFrame();
    EXPECT_NEAR(bar_->value(), 0.0f, 1e-6f);
}

TEST_F(ScrollbarTest, FieldsRoundTripForTemplateCopies) {
    bar_->set_size(0.4f);
    bar_->set_numberOfSteps(3);
    bar_->set_direction(Scrollbar::Direction::BottomToTop);
    bar_->set_value(1.0f);
    auto copy = SceneObject::Instantiate(*bar_->sceneObject());
    auto* other = copy->GetComponent<Scrollbar>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->size(), 0.4f);
    EXPECT_EQ(other->numberOfSteps(), 3);
    EXPECT_EQ(other->direction(), Scrollbar::Direction::BottomToTop);
    EXPECT_EQ(other->value(), 1.0f);
    EXPECT_NE(other->handleRect(), nullptr);
}

}  // namespace
}  // namespace engine::testing

// OSlider: the toolkit slider's value rules side by side with the toolkit slider, presses and
// drags along each of the four directions, the fill image's two sprites, and the direction
// change with and without the rect layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/ui/controls/OSlider.h"
#include "platform/assets/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;
using engine::testing::UiTest;
using Direction = OSlider::Direction;

// Builds sliders at the centre of the screen and checks value, notifications, fill sprite and rect
// layout after setter calls or injected touches. MakeSlider wires each one the same way and
// records its change events in changes_, which all sliders of a test share, so a test clears that
// list before counting. Touches take effect in the next StepFrame, while the setters act at once.
// Tests that build several sliders in the same place destroy each one when the next could be
// disturbed by it.
class OSliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        eventSystem_ = MakeEventSystem();
        canvas_ = MakeCanvas();
    }
    // A slider centred on the screen, 200 long along its axis, with a stretched fill area and a
    // fill rect that carries an image.
    OSlider* MakeSlider(Direction direction) {
        const bool horizontal =
            direction == Direction::LeftToRight || direction == Direction::RightToLeft;
        const Vector2 size = horizontal ? Vector2(200, 20) : Vector2(20, 200);
        auto* picture = MakeRect<Image>("OSlider", canvas_->transform(), size);
        auto* slider = picture->sceneObject()->AddComponent<OSlider>();
        slider->set_targetGraphic(picture);
        // Zero size with anchors from (0, 0) to (1, 1) makes the area follow the slider's own rect
        // in either orientation.
        RectTransform* area =
            MakeRect("Fill Area", slider->transform(), {0, 0}, {}, {0, 0}, {1, 1});
        // Overwrites fill_, so it refers to the fill of the newest slider only.
        fill_ = MakeRect<Image>("Fill", area, {0, 0}, {}, {0, 0}, {0, 1});
        slider->set_fillRect(dynamic_cast<RectTransform*>(fill_->transform()));
        slider->set_direction(direction);
        // Attached after the setup calls, so changes_ holds nothing from building the slider.
        slider->onValueChanged()->AddListener(
            Callback<void(float)>::FromFunctor([this](float v) { changes_.push_back(v); }, this));
        return slider;
    }
    std::shared_ptr<SceneObject> eventSystem_;
    Canvas* canvas_ = nullptr;
    Image* fill_ = nullptr;
    std::vector<float> changes_;
};

TEST_F(OSliderTest, ValuesClampAndRoundAsTheToolkitSlidersDo) {
    struct Case {
        float min, max;
        bool whole;
        float value;
    };
    // The toolkit slider supplies the expected results. The halfway values 2.5 and -4.5 compare
    // how ties are rounded, and the range from 2 to 2 has zero width, where a plain normalising
    // division would be by zero.
    const Case cases[] = {{0, 10, false, 25},   {0, 10, false, -3},  {0, 10, false, 3.4f},
                          {0, 10, true, 3.4f},  {0, 10, true, 2.5f}, {0, 10, true, 7.6f},
                          {-5, 5, true, -4.5f}, {2, 2, false, 9},    {0, 1, false, 0.5f}};
    for (const Case& c : cases) {
        OSlider* own = MakeSlider(Direction::LeftToRight);
        auto* toolkit = MakeRect<Slider>("Slider", canvas_->transform(), {200, 20});
        for (SliderBase* slider :
             {static_cast<SliderBase*>(own), static_cast<SliderBase*>(toolkit)}) {
            slider->set_minValue(c.min);
            slider->set_maxValue(c.max);
            slider->set_wholeNumbers(c.whole);
            // Set last, so that the value meets the final range and rounding mode.
            slider->set_value(c.value);
        }
        EXPECT_EQ(own->value(), toolkit->value()) << c.value;
        // Exact equality also rules out NaN, which never equals itself, for the zero-width range.
        EXPECT_EQ(own->normalizedValue(), toolkit->normalizedValue()) << c.value;
    }

    OSlider* slider = MakeSlider(Direction::LeftToRight);
    // The sliders of the loop above have reported into the same list.
    changes_.clear();
    slider->set_value(0.5f);
    slider->set_value(0.5f);
    slider->SetValueWithoutNotify(0.2f);
    slider->set_normalizedValue(2.0f);
    // Four calls give two events: the repeated 0.5 is no change, the 0.2 is silent, and the
    // normalised 2.0 is clamped to the maximum of 1.
    EXPECT_EQ(changes_, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_THROW(slider->set_value(std::nanf("")), ArgumentError);
    EXPECT_THROW(slider->set_onValueChanged(nullptr), ArgumentError);
}

// A press a quarter along the direction, then a drag to three quarters, for each direction.
TEST_F(OSliderTest, PressAndDragMoveTheValueInEachDirection) {
    struct Case {
        Direction direction;
        Vector2 quarter, threeQuarters;
    };
    // The slider runs 100 pixels either side of (400, 300). A quarter from the left is 300 + 50 =
    // 350, and a quarter from the right is 500 - 50 = 450; the vertical cases do the same between
    // 200 and 400.
    const Case cases[] = {{Direction::LeftToRight, {350, 300}, {450, 300}},
                          {Direction::RightToLeft, {450, 300}, {350, 300}},
                          {Direction::BottomToTop, {400, 250}, {400, 350}},
                          {Direction::TopToBottom, {400, 350}, {400, 250}}};
    for (const Case& c : cases) {
        OSlider* slider = MakeSlider(c.direction);
        changes_.clear();
        StepFrame();
        Input::BeginTouch(0, c.quarter);
        StepFrame();
        EXPECT_NEAR(slider->normalizedValue(), 0.25f, 1e-5f) << static_cast<int>(c.direction);
        Input::MoveTouch(0, c.threeQuarters);
        StepFrame();
        Input::EndTouch(0);
        StepFrame();
        EXPECT_NEAR(slider->value(), 0.75f, 1e-5f) << static_cast<int>(c.direction);
        // One event for the press and one for the drag; the release adds none.
        EXPECT_EQ(changes_.size(), 2u);
        // The next slider takes the same spot, so this one must not remain to catch its touches.
        Object::DestroyImmediate(slider->sceneObject());
    }
}

TEST_F(OSliderTest, FillShowsTheFullSpriteAtTheMaximumOnly) {
    auto full = Sprite::Of(std::make_shared<Texture2D>(2, 2));
    auto oblique = Sprite::Of(std::make_shared<Texture2D>(3, 3));
    OSlider* slider = MakeSlider(Direction::LeftToRight);
    slider->set_maxValue(10.0f);
    slider->set_ObliqueSprite(oblique);
    slider->set_fullSprite(full);
    EXPECT_EQ(fill_->sprite(), oblique.get()) << "at 0";
    // Just short of the maximum still counts as not full, so the switch does not happen by
    // rounding up.
    slider->set_value(9.99f);
    EXPECT_EQ(fill_->sprite(), oblique.get());
    slider->set_value(10.0f);
    EXPECT_EQ(fill_->sprite(), full.get());
    auto other = Sprite::Of(std::make_shared<Texture2D>(4, 4));
    slider->set_fullSprite(other);
    EXPECT_EQ(fill_->sprite(), other.get()) << "a new sprite shows at once";
    // The value stays at 10, now half of the range, and the sprite is chosen again without any
    // change of value.
    slider->set_maxValue(20.0f);
    EXPECT_EQ(fill_->sprite(), oblique.get()) << "a raised maximum leaves the value below it";
}

TEST_F(OSliderTest, ReversedDirectionMirrorsFillAndHandleOnlyWithTheRectLayouts) {
    for (bool includeRectLayouts : {false, true}) {
        OSlider* slider = MakeSlider(Direction::LeftToRight);
        auto* fill = dynamic_cast<RectTransform*>(fill_->transform());
        // An off-centre pivot and a non-zero offset are needed here, since a pivot of 0.5 and an
        // offset of 0 would mirror onto themselves.
        fill->set_pivot({0, 0.5f});
        fill->set_anchoredPosition({4, 0});
        RectTransform* handleArea =
            MakeRect("Handle Slide Area", slider->transform(), {-20, 0}, {}, {0, 0}, {1, 1});
        RectTransform* handle =
            MakeRect("Handle", handleArea, {20, 0}, {6, 0}, {0, 0}, {0, 1}, {0.2f, 0.5f});
        slider->set_handleRect(handle);
        // Set before the direction changes, so the anchors checked below must be recomputed from
        // an existing value.
        slider->set_value(0.3f);

        slider->SetDirection(Direction::RightToLeft, includeRectLayouts);
        EXPECT_EQ(slider->direction(), Direction::RightToLeft);
        // Mirroring takes a pivot x to 1 - x and negates the offset: the fill goes from 0 to 1 and
        // from 4 to -4, the handle from 0.2 to 0.8 and from 6 to -6.
        EXPECT_FLOAT_EQ(fill->pivot().x, includeRectLayouts ? 1.0f : 0.0f) << includeRectLayouts;
        EXPECT_FLOAT_EQ(fill->anchoredPosition().x, includeRectLayouts ? -4.0f : 4.0f);
        EXPECT_FLOAT_EQ(handle->pivot().x, includeRectLayouts ? 0.8f : 0.2f);
        EXPECT_FLOAT_EQ(handle->anchoredPosition().x, includeRectLayouts ? -6.0f : 6.0f);
        // The value now grows from the right either way.
        EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.7f);
        // With 0.3 counted from the right, the fill covers 1 - 0.3 = 0.7 up to 1, and the handle
        // sits at 0.7.
        EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
        EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.7f);
        EXPECT_FLOAT_EQ(slider->value(), 0.3f);

        // The same direction again changes nothing.
        slider->SetDirection(Direction::RightToLeft, includeRectLayouts);
        // A second mirroring would have brought the pivot back to 0.
        EXPECT_FLOAT_EQ(fill->pivot().x, includeRectLayouts ? 1.0f : 0.0f);
        Object::DestroyImmediate(slider->sceneObject());
    }
}

}  // namespace

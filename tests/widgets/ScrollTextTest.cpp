// The marquee on the virtual clock: a pass of 2w in w / 10 seconds after a half-second delay,
// a half-second pause, a jump back; fitting texts stay; a new text leaves one pass.
#include <gtest/gtest.h>

#include <string>

#include "host/ui/marquee/ScrollText.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;
using engine::testing::UiTest;
using middleware::tween::Tween;

class ScrollTextTest : public UiTest {
protected:
    // A label of fontSize 20 under the default advance: 10 units per character.
    ScrollText* Make(Vector2 window, bool vertical = false) {
        Canvas* canvas = MakeCanvas();
        window_ = MakeRect("Window", canvas->transform(), window);
        label_ = MakeRect<Text>("Label", window_, {50, 20}, {7, 7});
        label_->set_fontSize(20);
        auto* marquee = label_->sceneObject()->AddComponent<ScrollText>();
        marquee->Vertical = vertical;
        return marquee;
    }
    Vector2 At() const { return label_->rectTransform()->anchoredPosition(); }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) {
            StepFrame(0.1f);
        }
    }
    RectTransform* window_ = nullptr;
    Text* label_ = nullptr;
};

TEST_F(ScrollTextTest, AWideTextPassesThroughTheWindowPausesAndRepeats) {
    ScrollText* marquee = Make({200, 40});
    marquee->SetText(std::string(30, 'a'));  // 300 units
    EXPECT_FLOAT_EQ(At().x, 54.0f);
    EXPECT_EQ(label_->rectTransform()->sizeDelta(), Vector2(300, 40));
    EXPECT_TRUE(window_->sceneObject()->GetComponent<RectMask2D>()->enabled());
    StepFrame(0.0f);  // the tween starts moving in the next frame
    Run(0.5f);
    EXPECT_NEAR(At().x, 54.0f, 1e-3f);
    Run(2.7f);
    EXPECT_NEAR(At().x, 0.0f, 1e-2f);
    Run(2.7f);
    EXPECT_NEAR(At().x, -54.0f, 1e-2f);
    Run(0.4f);
    EXPECT_NEAR(At().x, -54.0f, 1e-2f);
    Run(0.2f);  // the pause is over: back at the start, waiting out the next delay
    EXPECT_NEAR(At().x, 54.0f, 1e-2f);
    EXPECT_EQ(Tween::count(), 1u);
}

TEST_F(ScrollTextTest, AFittingTextStaysCentredWithoutClipping) {
    ScrollText* marquee = Make({200, 40});
    marquee->SetText("short");
    EXPECT_EQ(At(), Vector2(0, 0));
    EXPECT_EQ(label_->rectTransform()->sizeDelta(), Vector2(200, 40));
    EXPECT_FALSE(window_->sceneObject()->GetComponent<RectMask2D>()->enabled());
    EXPECT_FALSE(Tween::IsTweening(*marquee));
}

TEST_F(ScrollTextTest, ANewTextMidPassOrDuringThePauseLeavesOnePass) {
    ScrollText* marquee = Make({200, 40});
    marquee->SetText(std::string(30, 'a'));
    StepFrame(0.0f);
    Run(2.0f);
    marquee->SetText(std::string(30, 'b'));
    EXPECT_FLOAT_EQ(At().x, 54.0f);
    EXPECT_EQ(Tween::count(), 1u);
    StepFrame(0.0f);
    Run(6.0f);  // in the pause after the pass
    EXPECT_NEAR(At().x, -54.0f, 1e-2f);
    marquee->SetText(std::string(30, 'c'));
    EXPECT_EQ(Tween::count(), 1u);
    Run(1.0f);
    EXPECT_EQ(Tween::count(), 1u);
    EXPECT_LT(At().x, 54.0f);
    EXPECT_GT(At().x, 40.0f);
}

TEST_F(ScrollTextTest, VerticalRunsUpAndAZeroWindowNeverOverflows) {
    ScrollText* marquee = Make({200, 40}, true);
    marquee->SetText("a\nb\nc\nd");  // 4 lines of 20
    EXPECT_FLOAT_EQ(At().y, -24.0f);
    StepFrame(0.0f);
    Run(0.5f + 2.4f);
    EXPECT_NEAR(At().y, 24.0f, 1e-2f);

    ScrollText* flat = Make({0, 40});
    flat->SetText(std::string(30, 'a'));
    EXPECT_FALSE(Tween::IsTweening(*flat));
    EXPECT_EQ(label_->rectTransform()->anchoredPosition(), Vector2(0, 0));
}

TEST_F(ScrollTextTest, HiddenOrDisabledItStops) {
    ScrollText* marquee = Make({200, 40});
    marquee->SetText(std::string(30, 'a'));
    marquee->SetVisible(false);
    EXPECT_FALSE(Tween::IsTweening(*marquee));
    marquee->SetVisible(true);
    EXPECT_TRUE(Tween::IsTweening(*marquee));
    marquee->set_enabled(false);
    EXPECT_FALSE(Tween::IsTweening(*marquee));
}

}  // namespace

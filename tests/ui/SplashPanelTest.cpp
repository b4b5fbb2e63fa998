// The opening splash on the virtual clock: one picture faded in and out over 2 x interval,
// the completion exactly once, skipping by a release, and what stays untouched.
#include <gmock/gmock.h>

#include "host/ui/SplashPanel.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

// Runs a splash panel in quarter-second frames and compares the alpha of its picture, and of the
// image under it, with the ease-out curve t * (2 - t) computed here. The fixture gives the panel
// two items, the second one inactive, and each test starts a run with a callback that counts into
// calls_. Touches and mouse buttons are set before a frame is stepped, so the panel meets them in
// that frame.
float OutQuad(float t) {
    return t * (2.0f - t);
}

class SplashPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* overlay = MakeCanvas("Overlay");
        RectTransform* root = MakeRect("SplashPanel", overlay->transform(), {800, 600});
        panel_ = root->sceneObject()->AddComponent<SplashPanel>();
        first_ = MakeRect<Image>("Logo", root, {400, 300});
        firstChild_ = MakeRect<Image>("Glow", first_->transform(), {100, 100});
        second_ = MakeRect<Image>("Second", root, {400, 300});
        second_->sceneObject()->SetActive(false);
        // The order matters: the run keeps the first entry and drops the rest, and the inactive
        // second image shows that a dropped item is left alone.
        panel_->items = {HandleOf(first_->sceneObject()), HandleOf(second_->sceneObject())};
    }

    Callback<void()> CountCalls() {
        return Callback<void()>::FromFunctor([this] { ++calls_; }, this);
    }

    SplashPanel* panel_ = nullptr;
    Image* first_ = nullptr;
    Image* firstChild_ = nullptr;
    Image* second_ = nullptr;
    int calls_ = 0;
};

TEST_F(SplashPanelTest, WithoutItemsTheCallbackRunsInsideSplash) {
    panel_->items.clear();
    panel_->Splash(CountCalls());
    EXPECT_EQ(calls_, 1);
    // A further frame shows that the immediate completion left nothing behind to call again.
    StepFrame();
    EXPECT_EQ(calls_, 1);
}

TEST_F(SplashPanelTest, FadesTheFirstItemInAndOutAndCallsBackOnceAfterTwoIntervals) {
    panel_->Splash(CountCalls());
    EXPECT_EQ(panel_->items.size(), 1u) << "only the first configured item is kept";
    EXPECT_EQ(first_->color().a, 0.0f);
    EXPECT_EQ(firstChild_->color().a, 0.0f);
    EXPECT_EQ(first_->color().r, 1.0f) << "only the alpha changes";

    StepFrame(0.25f);
    EXPECT_FLOAT_EQ(first_->color().a, OutQuad(0.25f));
    EXPECT_FLOAT_EQ(firstChild_->color().a, OutQuad(0.25f));
    // Frames 2 to 7 bring the clock to 1.75 s. The way back has 0.25 s left, so the alpha is again
    // 0.25 * 1.75 = 0.4375, as after the first frame.
    for (int frame = 2; frame <= 7; ++frame) {
        StepFrame(0.25f);
    }
    EXPECT_FLOAT_EQ(first_->color().a, OutQuad(0.25f)) << "on the way back";
    EXPECT_EQ(calls_, 0) << "1.75 s: not over yet";
    StepFrame(0.25f);
    EXPECT_EQ(calls_, 1) << "2 x interval";
    EXPECT_EQ(first_->color().a, 0.0f);
    for (int frame = 0; frame < 4; ++frame) {
        StepFrame(0.25f);
    }
    EXPECT_EQ(calls_, 1);

    // The second item stayed as the template had it.
    EXPECT_FALSE(second_->sceneObject()->activeSelf());
    EXPECT_EQ(second_->color().a, 1.0f);
}

TEST_F(SplashPanelTest, ReleaseHalfASecondInKeepsTheAlphaAndCallsBackThatFrame) {
    panel_->Splash(CountCalls());
    Input::BeginTouch(0, {400, 300});
    StepFrame(0.25f);
    const float shown = first_->color().a;
    EXPECT_FLOAT_EQ(shown, OutQuad(0.25f));
    Input::EndTouch(0);
    StepFrame(0.25f);  // 0.5 s after the start: the release
    EXPECT_EQ(calls_, 1);
    // Half a second in, the curve would stand at 0.75; staying at 0.4375 shows that the release
    // stops the fade before this frame moves it.
    EXPECT_EQ(first_->color().a, shown);
    StepFrame(0.25f);
    EXPECT_EQ(first_->color().a, shown);
    EXPECT_EQ(calls_, 1);

    Input::PressMouseButton(0);  // a release after the end cancels nothing
    StepFrame();
    Input::ReleaseMouseButton(0);
    StepFrame();
    EXPECT_EQ(calls_, 1);
}

TEST_F(SplashPanelTest, MouseReleaseSkipsToo) {
    // A full run now takes 1 s, so a callback at 0.5 s can come only from the release.
    panel_->interval = 0.5f;
    panel_->Splash(CountCalls());
    Input::PressMouseButton(0);
    StepFrame(0.25f);
    EXPECT_EQ(calls_, 0);
    Input::ReleaseMouseButton(0);
    StepFrame(0.25f);
    EXPECT_EQ(calls_, 1);
}

TEST_F(SplashPanelTest, DestroyedPanelIgnoresReleases) {
    panel_->Splash(CountCalls());
    StepFrame();
    // The frames of this test add up to 0.75 s, well short of the run's own end, so only the
    // release could have triggered the callback.
    Object::DestroyImmediate(panel_->sceneObject());
    Input::BeginTouch(0, {400, 300});
    StepFrame();
    Input::EndTouch(0);
    StepFrame();
    EXPECT_EQ(calls_, 0) << "the picture went with the panel: nothing to finish";
}

}  // namespace
}  // namespace engine::testing

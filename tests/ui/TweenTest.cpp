// The value-tweening library on the virtual clock: timing, easing, loops, delay, cancelling by
// target and callbacks that make or end tweens.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/middleware/tween/Tween.h"

namespace {

using middleware::tween::Ease;
using middleware::tween::Tween;
using middleware::tween::TweenDescriptor;

// Moves tweens by stepping the frame loop by hand, mostly in quarter seconds, which floats hold
// exactly, and checks which values arrive in which frame and when completion runs. Recorder
// callbacks collect the results, and the tests read them between steps. The fixture holds the
// target in a shared_ptr because the library refuses an object without a shared owner and drops a
// tween once its target is freed.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        Tween::Reset();
        // Installed after both resets, so each test starts without tweens from an earlier one and
        // FrameLoop::Step alone moves the new ones.
        Tween::Install();
    }
    void TearDown() override {
        Tween::Reset();
        engine::FrameLoop::Reset();
    }

    // Records every value and completion of a tween.
    struct Recorder {
        std::vector<float> values;
        int completions = 0;
        // Both callbacks keep a plain pointer to this recorder, so it must stay alive and in place
        // while its tween can still be stepped or cancelled.
        TweenDescriptor::UpdateCallback update() {
            return TweenDescriptor::UpdateCallback::FromFunctor(
                [this](float value) { values.push_back(value); }, this);
        }
        TweenDescriptor::CompleteCallback complete() {
            return TweenDescriptor::CompleteCallback::FromFunctor([this] { ++completions; }, this);
        }
    };

    std::shared_ptr<engine::Object> target_ = std::make_shared<engine::Object>("target");
};

// Rises fast and then flattens: 0.25 gives 0.4375, 0.5 gives 0.75, 0.75 gives 0.9375 and 1 gives
// 1.
float OutQuad(float t) {
    return t * (2.0f - t);
}

TEST_F(TweenTest, PingPongOutQuadClimbsFallsAndCompletesOnceAfterTwoDurations) {
    Recorder record;
    Tween::Value(*target_, 0.0f, 1.0f, 1.0f)
        ->SetLoopPingPong(1)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(record.update())
        .SetOnComplete(record.complete());
    // One ping-pong loop is a leg out and a leg back of 1 s each, so seven frames stop at 1.75 s,
    // one short of the end.
    for (int frame = 1; frame <= 7; ++frame) {
        engine::FrameLoop::Step(0.25f);
    }
    ASSERT_EQ(record.values.size(), 7u);
    EXPECT_FLOAT_EQ(record.values[0], OutQuad(0.25f));
    EXPECT_FLOAT_EQ(record.values[1], OutQuad(0.5f));
    EXPECT_FLOAT_EQ(record.values[2], OutQuad(0.75f));
    EXPECT_FLOAT_EQ(record.values[3], OutQuad(1.0f));  // the turn: 1.0 s in, back leg at its start
    // The back leg runs the same curve in reverse: 1.25 s is 0.75 s from the end and 1.75 s is
    // 0.25 s from it.
    EXPECT_FLOAT_EQ(record.values[4], OutQuad(0.75f));
    EXPECT_FLOAT_EQ(record.values[6], OutQuad(0.25f));
    EXPECT_EQ(record.completions, 0);
    EXPECT_TRUE(Tween::IsTweening(*target_));

    engine::FrameLoop::Step(0.25f);  // 2.0 s: the end
    EXPECT_EQ(record.completions, 1);
    EXPECT_FLOAT_EQ(record.values.back(), 0.0f);
    EXPECT_FALSE(Tween::IsTweening(*target_));
    // The finished tween must stay silent: the values remain at eight, the last being the 0.0 of
    // the final frame.
    engine::FrameLoop::Step(0.25f);
    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(record.values.size(), 8u);
}

TEST_F(TweenTest, FrameThatMadeTheTweenDoesNotAdvanceIt) {
    Recorder record;
    Tween::Value(*target_, 0.0f, 10.0f, 1.0f)->SetOnUpdate(record.update());
    Tween::Step(0.25f);  // still the frame the tween was made in
    EXPECT_TRUE(record.values.empty());
    // The first frame that counts moves the value to 10 * 0.25 = 2.5. The quarter second skipped
    // above is not made up later, or this would read 5.
    engine::FrameLoop::Step(0.25f);
    ASSERT_EQ(record.values.size(), 1u);
    EXPECT_FLOAT_EQ(record.values[0], 2.5f);
}

TEST_F(TweenTest, DelayHoldsUpdatesAndTheRestOfTheFrameMoves) {
    Recorder record;
    // The delay ends between the frame ends at 0.25 s and 0.5 s, which shows that the time left
    // over in that frame is not lost.
    Tween::Value(*target_, 0.0f, 1.0f, 1.0f)->SetDelay(0.375f).SetOnUpdate(record.update());
    engine::FrameLoop::Step(0.25f);
    EXPECT_TRUE(record.values.empty());
    engine::FrameLoop::Step(0.25f);  // 0.125 s of delay left, 0.125 s of movement
    ASSERT_EQ(record.values.size(), 1u);
    EXPECT_FLOAT_EQ(record.values[0], 0.125f);
}

TEST_F(TweenTest, CancelRunsCompletionAtOnceWithoutMovingToTheEnd) {
    Recorder record;
    auto tween = Tween::Value(*target_, 0.0f, 1.0f, 1.0f);
    tween->SetOnUpdate(record.update()).SetOnComplete(record.complete());
    engine::FrameLoop::Step(0.25f);
    // The flag asks for the completion, which has run by the time Cancel returns. No last update
    // is sent, so the recorded value stays at 0.25 instead of jumping to 1.
    Tween::Cancel(*target_, true);
    EXPECT_EQ(record.completions, 1);
    ASSERT_EQ(record.values.size(), 1u);
    EXPECT_FLOAT_EQ(record.values[0], 0.25f);
    EXPECT_FALSE(tween->running());
    engine::FrameLoop::Step(0.25f);
    EXPECT_EQ(record.values.size(), 1u);
    EXPECT_EQ(record.completions, 1);
    Tween::Cancel(*target_, true);  // nothing left on the target
    EXPECT_EQ(record.completions, 1);
}

TEST_F(TweenTest, CancelWithoutCompletionAndOnlyThatTarget) {
    Recorder mine, other;
    auto second = std::make_shared<engine::Object>("other");
    Tween::Value(*target_, 0.0f, 1.0f, 1.0f)->SetOnComplete(mine.complete());
    // Lasts exactly one frame, so a single step proves that cancelling the first target left this
    // tween running.
    Tween::Value(*second, 0.0f, 1.0f, 0.25f)->SetOnComplete(other.complete());
    Tween::Cancel(*target_);
    engine::FrameLoop::Step(0.25f);
    EXPECT_EQ(mine.completions, 0);
    EXPECT_EQ(other.completions, 1);
}

TEST_F(TweenTest, CompletionThatStartsTheNextTweenStartsItNextFrame) {
    Recorder first, next;
    auto second = std::make_shared<engine::Object>("next");
    Tween::Value(*target_, 0.0f, 1.0f, 0.25f)
        ->SetOnComplete(TweenDescriptor::CompleteCallback::FromFunctor(
            [&] {
                ++first.completions;
                // Made while another tween is completing, so it belongs to the current frame and
                // gets no update in it. The next frame gives 0.25 / 0.5 = 0.5.
                Tween::Value(*second, 0.0f, 1.0f, 0.5f)->SetOnUpdate(next.update());
            },
            this));
    engine::FrameLoop::Step(0.25f);
    EXPECT_EQ(first.completions, 1);
    EXPECT_TRUE(next.values.empty());
    engine::FrameLoop::Step(0.25f);
    ASSERT_EQ(next.values.size(), 1u);
    EXPECT_FLOAT_EQ(next.values[0], 0.5f);
}

TEST_F(TweenTest, FreedTargetEndsItsTweenSilently) {
    Recorder record;
    Tween::Value(*target_, 0.0f, 1.0f, 1.0f)
        ->SetOnUpdate(record.update())
        .SetOnComplete(record.complete());
    // This was the only strong reference, so the object is gone before the tween's first update.
    // The next step ends the tween without either callback and the count falls to zero.
    target_.reset();
    engine::FrameLoop::Step(0.25f);
    EXPECT_TRUE(record.values.empty());
    EXPECT_EQ(record.completions, 0);
    EXPECT_EQ(Tween::count(), 0u);
}

TEST_F(TweenTest, ColourTweenPingPongsEveryComponentAndIdsCancelOneTween) {
    std::vector<engine::Color> colors;
    auto tween = Tween::Color(*target_, engine::Color(0, 0, 0, 0), engine::Color(1, 0.5f, 0, 1), 1.0f);
    tween->SetLoopPingPong(1).SetOnUpdateColor(TweenDescriptor::ColorCallback::FromFunctor(
        [&](engine::Color color) { colors.push_back(color); }));
    // Shares the target but lasts far longer than the test, so it can tell a cancel by id from a
    // cancel by target.
    auto other = Tween::Value(*target_, 0.0f, 1.0f, 10.0f);
    EXPECT_NE(tween->id(), other->id());
    for (int frame = 0; frame < 4; ++frame) {
        engine::FrameLoop::Step(0.25f);
    }
    ASSERT_EQ(colors.size(), 4u);
    // Two frames are half of the first leg, so green is half of its 0.5. The fourth frame lands on
    // the turn, where the end colour shows in full and the tween still has its way back to run.
    EXPECT_FLOAT_EQ(colors[1].g, 0.25f);
    EXPECT_FLOAT_EQ(colors[3].r, 1.0f);
    EXPECT_FLOAT_EQ(colors[3].a, 1.0f);
    EXPECT_TRUE(Tween::IsTweening(tween->id()));
    Tween::Cancel(tween->id());
    EXPECT_FALSE(Tween::IsTweening(tween->id()));
    EXPECT_TRUE(Tween::IsTweening(other->id()));
    EXPECT_TRUE(Tween::IsTweening(*target_));
    engine::FrameLoop::Step(0.25f);
    EXPECT_EQ(colors.size(), 4u);
}

// Its completion may start the next one at once: the ending tween is no longer running there,
// whether it ran out or was cancelled with its completion.
TEST_F(TweenTest, ATweenNoLongerRunsDuringItsOwnCompletion) {
    std::vector<bool> running;
    uint64_t id = 0;
    // Captures id by reference because the id is known only after the callback has been attached.
    // It is assigned before any step or cancel, so the completion reads the id of its own tween.
    auto complete = TweenDescriptor::CompleteCallback::FromFunctor([&] {
        running.push_back(Tween::IsTweening(id));
        running.push_back(Tween::IsTweening(*target_));
    });
    id = Tween::Value(*target_, 0.0f, 1.0f, 0.25f)->SetOnComplete(complete).id();
    engine::FrameLoop::Step(0.25f);
    engine::FrameLoop::Step(0.25f);
    id = Tween::Value(*target_, 0.0f, 1.0f, 5.0f)->SetOnComplete(complete).id();
    Tween::Cancel(id, true);
    // Two entries come from the tween that ran out and two from the cancelled one. A repeated
    // completion in the extra frame would have added more.
    EXPECT_EQ(running, (std::vector<bool>{false, false, false, false}));
}

TEST_F(TweenTest, TargetWithoutSharedOwnerIsRefused) {
    // Lives on the stack with no shared_ptr behind it, so the library would have no way to notice
    // its end.
    engine::Object loose("loose");
    EXPECT_THROW(Tween::Value(loose, 0.0f, 1.0f, 1.0f), engine::ArgumentError);
}

TEST_F(TweenTest, InstallingTwiceStepsOnce) {
    // SetUp has already installed the library once. If both installs stepped it, the frame would
    // give two values or move the tween to 0.5.
    Tween::Install();
    Recorder record;
    Tween::Value(*target_, 0.0f, 1.0f, 1.0f)->SetOnUpdate(record.update());
    engine::FrameLoop::Step(0.25f);
    ASSERT_EQ(record.values.size(), 1u);
    EXPECT_FLOAT_EQ(record.values[0], 0.25f);
}

}  // namespace

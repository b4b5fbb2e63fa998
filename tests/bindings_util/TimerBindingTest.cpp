// Timer sets and time functions through their bindings, on the virtual clock.
#include "host/shell/timers/TimerCenter.h"
#include "platform/core/FrameLoop.h"
#include "tests/bindings_util/UtilBindingFixture.h"

namespace {

// Matches part of a message, since the errors carry more text than the rule being checked.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The delay is in milliseconds and a duration of 0 means a single firing. After frames of 125 ms
// the clock stands at 125, 250 and 375, so the delay of 300 is passed on the third frame, and the
// timer is then removed.
TEST_F(UtilBindingTest, EngineTimerWithAWholeNumberDelayFiresThroughSchedule) {
    Run(R"(
        timers = TimeUtil.NewEngineTimer()
        fired = 0
        id = timers:SetTimer("a", 300, 0, function() fired = fired + 1 end)
        assert(id == 1 and timers:GetTimer(id))
    )");
    const auto timers = Global<std::shared_ptr<TimerCenter>>("timers");
    ASSERT_NE(timers, nullptr);
    EXPECT_EQ(timers->FindTimer(1)->duration, 0);
    for (int frame = 1; frame <= 3; ++frame) {
        engine::FrameLoop::Step(0.125f);
        Run("timers:Schedule()");
        Run(frame < 3 ? "assert(fired == 0)" : "assert(fired == 1 and not timers:GetTimer(id))");
    }
    // A repeating timer, paused across its due time.
    Run(R"(
        id = timers:SetTimer("b", 0, 100, function() fired = fired + 1 end)
        timers:Pause()
    )");
    // The timer falls due while paused, so Schedule must not fire it. After Resume, one Schedule
    // call fires it once, although 250 ms covers more than one period of 100 ms.
    engine::FrameLoop::Step(0.25f);
    Run("timers:Schedule(); assert(fired == 1); timers:Resume(); timers:Schedule()");
    Run("assert(fired == 2); timers:DeleteTimer(id); assert(not timers:GetTimer(id))");
}

TEST_F(UtilBindingTest, TimerArgumentRules) {
    // The colon passes the class table as the first argument, which makes four. The count is
    // checked before that table could be rejected as no timer set.
    EXPECT_TRUE(Contains(ErrorOf(R"(TimerCenter:SetTimer("a", 1, 1))"),
                         "no overload for method takes '4' arguments"));
    EXPECT_TRUE(Contains(ErrorOf("TimerCenter.New()"),
                         "invalid arguments to ctor method: TimerCenter.New"));
    EXPECT_TRUE(Contains(ErrorOf("TimerCenter.New(1, 2)"),
                         "invalid arguments to ctor method: TimerCenter.New"));
    // The clock's type is not in the callback list: a script function cannot be one.
    EXPECT_FALSE(ErrorOf("TimerCenter.New(function() return 1 end)").empty());
    Run("timers = TimeUtil.NewEngineTimer()");
    // A negative delay and a nil function pass the binding and fail on the host's own conditions,
    // whose text reaches the script. The number 5 is stopped earlier, by the argument conversion.
    EXPECT_TRUE(Contains(ErrorOf(R"(timers:SetTimer("a", -1, 0, function() end))"), "_delay >= 0"));
    EXPECT_TRUE(Contains(ErrorOf(R"(timers:SetTimer("a", 1, 0, nil))"), "_onTimer != null"));
    EXPECT_TRUE(Contains(ErrorOf(R"(timers:SetTimer("a", 1, 0, 5))"), "expected, got number"));
    Run("assert(tostring(timers) ~= nil)");
}

TEST_F(UtilBindingTest, TimeFunctions) {
    // Division by 10000 drops the fraction towards zero: -19999 ticks give -1, where rounding down
    // would give -2. The result is a 64-bit cdata value even for a plain number argument. A
    // negative time keeps its sign in the seconds part.
    Run(R"(
        assert(TimeUtil.DescLeftTime(61) == "01:01" and TimeUtil.DescLeftTime(-5) == "00:-05")
        assert(TimeUtil.TickToMilliSec(-19999LL) == -1LL)
        assert(type(TimeUtil.TickToMilliSec(10000)) == "cdata")
        local now = TimeUtil.GetSystemTime()
        assert(type(now) == "number" and now >= 0 and now <= 4294967295)
    )");
}

}  // namespace

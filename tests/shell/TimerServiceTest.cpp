// Timer sets on a clock the test moves by hand: ids, checks, firing order, deletion during a
// pass, catch-up of late repeating timers, pause and resume; and the time helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/shell/timers/FloatTruncation.h"
#include "host/shell/timers/TimeUtil.h"
#include "host/shell/timers/TimerArithmetic.h"
#include "host/shell/timers/TimerCenter.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"

namespace {

// Drives timer sets from a clock held in a plain integer, so due times can be checked to the unit
// without waiting. A test arms timers, moves now, calls Schedule and takes the labels that fired.
// The set keeps timers by id and arms entries in an underlying core, linked by dispTimerId; tests
// look at both because an entry can outlast its deleted timer. Further tests cover the core alone,
// the rule for the next id, the time helpers and the float conversions.
class TimerSetTest : public ::testing::Test {
protected:
    // Starts above 0 because a due time must be positive and a pausedAt of 0 means not paused.
    // Declared before set, so the clock functor finds it initialised.
    int64_t now = 1000;
    std::vector<std::string> fired;
    std::shared_ptr<TimerCenter> set =
        TimerCenter::New(TimerClock::FromFunctor([this] { return now; }, this));

    // A callback that records `label` when it fires.
    ActionCallback Note(std::string label) {
        return ActionCallback::FromFunctor([this, label] { fired.push_back(label); }, nullptr);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TimerSetTest, FirstIdsAreOneAndNamesDefault) {
    const int32_t id = set->SetTimer("", int32_t{5}, 0, Note("a"));
    EXPECT_EQ(id, 1);
    const TimerInfo* timer = set->FindTimer(id);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->timerName, "unnamed perTimer");
    EXPECT_EQ(timer->dispTimerId, 1);
    EXPECT_EQ(timer->crtTime, 1000);
    EXPECT_EQ(timer->actTime, 1005);
    const TimerInfoEx* entry = set->core().Find(timer->dispTimerId);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->timerName, "unnamed perTimer");  // the set always passes its name on
    EXPECT_EQ(set->SetTimer("named", int32_t{5}, 0, Note("b")), 2);
    EXPECT_EQ(set->FindTimer(2)->timerName, "named");
}

// The core takes an absolute due time, not a delay. An entry due at 1 fires with the clock at 1,
// so due means at or before now.
TEST(TimerCoreTest, UnnamedEntryAndExpiryCheck) {
    int64_t now = 1;
    TimerCore core(TimerClock::FromFunctor([&now] { return now; }));
    int hits = 0;
    auto count = TimerStateCallback::FromFunctor([&hits](const std::any&) { ++hits; });
    const int32_t id = core.SetTimer("", 1, count, {});
    EXPECT_EQ(id, 1);
    EXPECT_EQ(core.Find(id)->timerName, "unnamed dispTimer");
    try {
        core.SetTimer("x", 0, count, {});
        FAIL() << "expiry 0 armed";
    } catch (const engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(), "_execTime > 0");
    }
    EXPECT_THROW(core.SetTimer("x", 5, TimerStateCallback(), {}), engine::ArgumentError);
    EXPECT_EQ(core.armedCount(), 1u);
    core.Schedule();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(core.armedCount(), 0u);
}

// Ids wrap from the largest int32_t to the smallest and climb through the negatives; -1 is
// followed by 1, so 0 is skipped. Adding 1 to kMax as int32_t is undefined in C++, so the wrap
// needs arithmetic that allows it.
TEST(TimerIdTest, IdRuleSkipsZeroAndRunsThroughNegatives) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(timer_arithmetic::NextId(0), 1);
    EXPECT_EQ(timer_arithmetic::NextId(41), 42);
    EXPECT_EQ(timer_arithmetic::NextId(kMax), kMin);
    EXPECT_EQ(timer_arithmetic::NextId(-2), -1);
    EXPECT_EQ(timer_arithmetic::NextId(-1), 1);
}

// Delay 0 makes the due time equal to the clock, 1000, yet arming does not run the callback.
TEST_F(TimerSetTest, DelayZeroFiresAtTheNextScheduleAndOneShotIsGone) {
    const int32_t id = set->SetTimer("t", int32_t{0}, 0, Note("t"));
    EXPECT_TRUE(Take().empty());  // nothing fires between two Schedule calls
    set->Schedule();
    EXPECT_EQ(Take(), Lines{"t"});
    EXPECT_FALSE(set->GetTimer(id));
    set->DeleteTimer(id);  // nothing left to delete
    set->Schedule();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(set->core().armedCount(), 0u);
}

// Due times are 1020, 1010, 1010, 1005 and 1021 in order of arming. At 1020 the first four are
// due, late exactly on time; the tie between b and c goes to the one armed first, and future
// stays.
TEST_F(TimerSetTest, DueTimesFireInOrderOfExpiryThenArming) {
    set->SetTimer("late", int32_t{20}, 0, Note("late"));
    set->SetTimer("b", int32_t{10}, 0, Note("b"));
    set->SetTimer("c", int32_t{10}, 0, Note("c"));
    set->SetTimer("early", int32_t{5}, 0, Note("early"));
    set->SetTimer("future", int32_t{21}, 0, Note("future"));
    now = 1020;
    set->Schedule();
    EXPECT_EQ(Take(), (Lines{"early", "b", "c", "late"}));
    EXPECT_EQ(set->timerCount(), 1u);
}

TEST_F(TimerSetTest, CallbacksChangingTheSetDuringAPass) {
    int32_t victim = 0;
    // Captures victim by reference because its id is known after the killer is armed. Both are due
    // at 1001 and the killer goes first, so the delete precedes the victim's turn.
    set->SetTimer("killer", int32_t{1}, 0, ActionCallback::FromFunctor([&] {
                      fired.push_back("killer");
                      set->DeleteTimer(victim);
                      // If a timer armed during a pass could fire in that pass, a callback that
                      // kept arming a delay of 0 would never let Schedule return.
                      set->SetTimer("newcomer", int32_t{0}, 0, Note("newcomer"));  // already due
                  }));
    victim = set->SetTimer("victim", int32_t{1}, 0, Note("victim"));
    now = 1001;
    set->Schedule();
    EXPECT_EQ(Take(), Lines{"killer"});  // the deleted one is skipped, the new one waits
    EXPECT_FALSE(set->GetTimer(victim));
    set->Schedule();
    EXPECT_EQ(Take(), Lines{"newcomer"});
}

// A repeat is reckoned from the previous due time, not from the clock, so no tick is lost when
// Schedule runs late. The passes leave the next due time at 1150, 1200, 1250 and 1300, the last
// being past the clock.
TEST_F(TimerSetTest, LateRepeatingTimerCatchesUpOncePerSchedule) {
    const int32_t id = set->SetTimer("tick", int32_t{100}, 50, Note("tick"));
    now = 1100 + 3 * 50;  // due at 1100, 1150, 1200 and 1250
    for (int pass = 0; pass < 4; ++pass) {
        set->Schedule();
        EXPECT_EQ(Take(), Lines{"tick"}) << "pass " << pass;
        EXPECT_EQ(set->FindTimer(id)->actTime, 1150 + 50 * pass);
    }
    set->Schedule();
    EXPECT_TRUE(Take().empty());  // caught up: the next one is due at 1300
    EXPECT_EQ(set->core().NextExpiry(), 1300);
}

// The callback removes the timer from the set, but the core still holds an entry for the next
// repeat. At 1020 that entry finds no timer and is dropped, so armedCount can be 1 while the set
// is empty.
TEST_F(TimerSetTest, RepeatingTimerDeletedByItsCallbackStops) {
    int32_t id = 0;
    id = set->SetTimer("self", int32_t{10}, 10, ActionCallback::FromFunctor([&] {
                           fired.push_back("self");
                           set->DeleteTimer(id);
                       }));
    now = 1010;
    set->Schedule();
    EXPECT_EQ(Take(), Lines{"self"});
    EXPECT_FALSE(set->GetTimer(id));
    EXPECT_EQ(set->core().armedCount(), 1u);  // the entry armed after the callback
    now = 1020;
    set->Schedule();
    EXPECT_TRUE(Take().empty());  // discarded unfired
    EXPECT_EQ(set->core().armedCount(), 0u);
}

// The exception ends the pass at once. The failing one-shot stays in the set beside the one that
// had no turn, and both run next time, so a callback that throws must cope with being run again.
TEST_F(TimerSetTest, FailingCallbackLeavesTheRestArmedForTheNextPass) {
    bool fail = true;
    set->SetTimer("bad", int32_t{1}, 0, ActionCallback::FromFunctor([&] {
                      fired.push_back("bad");
                      if (fail) {
                          throw std::runtime_error("boom");
                      }
                  }));
    set->SetTimer("after", int32_t{1}, 0, Note("after"));
    now = 1001;
    EXPECT_THROW(set->Schedule(), std::runtime_error);
    EXPECT_EQ(Take(), Lines{"bad"});
    EXPECT_EQ(set->timerCount(), 2u);
    fail = false;
    set->Schedule();
    EXPECT_EQ(Take(), (Lines{"bad", "after"}));
    EXPECT_EQ(set->timerCount(), 0u);
}

struct RefusedTimer {
    const char* what;
    int64_t clock;
    float delay;
    int32_t duration;
    bool withCallback;
    const char* text;
};

class RefusedTimerTest : public TimerSetTest, public ::testing::WithParamInterface<RefusedTimer> {};

TEST_P(RefusedTimerTest, RaisesItsTextAndChangesNothing) {
    const RefusedTimer& row = GetParam();
    now = row.clock;
    ActionCallback callback = row.withCallback ? Note("x") : ActionCallback();
    try {
        set->SetTimer("t", row.delay, row.duration, callback);
        FAIL() << "armed";
    } catch (const engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(), row.text);
    }
    EXPECT_EQ(set->timerCount(), 0u);
    EXPECT_EQ(set->core().armedCount(), 0u);
    // The clock goes back first: at -50 a delay of 1 gives -49 and would be refused. Id 1 in both
    // set and core then shows that neither counter moved.
    now = 1000;
    EXPECT_EQ(set->SetTimer("t", int32_t{1}, 0, Note("t")), 1);  // no id was spent
    EXPECT_EQ(set->core().Find(1)->timerName, "t");
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// The last two rows have valid delays but due times of 0 + 0 = 0 and -50 + 10 = -40. Infinity is
// refused as a delay although kInf >= 0 holds for floats, so a plain float comparison would not be
// enough.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedTimerTest,
    ::testing::Values(RefusedTimer{"negative delay", 1000, -1.0f, 0, true, "_delay >= 0"},
                      RefusedTimer{"infinite delay", 1000, kInf, 0, true, "_delay >= 0"},
                      RefusedTimer{"NaN delay", 1000, std::nanf(""), 0, true, "_delay >= 0"},
                      RefusedTimer{"negative period", 1000, 1.0f, -1, true, "_duration >= 0"},
                      RefusedTimer{"no callback", 1000, 1.0f, 0, false, "_onTimer != null"},
                      RefusedTimer{"due at 0", 0, 0.0f, 0, true, "_execTime > 0"},
                      RefusedTimer{"due before 0", -50, 10.0f, 0, true, "_execTime > 0"}),
    [](const auto& info) {
        // Names given to gtest may hold letters, digits and underscores, so "due at 0" becomes
        // due_at_0.
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST_F(TimerSetTest, FloatDelayIsTruncatedTowardZero) {
    const int32_t id = set->SetTimer("t", 2.9f, 0, Note("t"));
    EXPECT_EQ(set->FindTimer(id)->actTime, 1002);
}

// The timer is first due at 1200. The pause lasts from 1000 to 1500, so the due time moves by 500
// to 1700 in set and core alike. Schedule at 1300 is past the old due time, so the silence there
// comes from the pause.
TEST_F(TimerSetTest, PauseShiftsEveryTimerByThePausedSpan) {
    const int32_t id = set->SetTimer("t", int32_t{200}, 0, Note("t"));
    set->Pause();
    EXPECT_EQ(set->pausedAt(), 1000);
    now = 1300;
    set->Schedule();
    EXPECT_TRUE(Take().empty());  // nothing fires while paused
    now = 1500;
    set->Resume();
    EXPECT_EQ(set->pausedAt(), 0);
    EXPECT_EQ(set->FindTimer(id)->actTime, 1700);
    EXPECT_EQ(set->FindTimer(id)->crtTime, 1000);
    EXPECT_EQ(set->core().NextExpiry(), 1700);
    now = 1699;
    set->Schedule();
    EXPECT_TRUE(Take().empty());
    now = 1700;
    set->Schedule();
    EXPECT_EQ(Take(), Lines{"t"});
}

// With 0 standing for not paused, a pause taken at clock 0 has no effect. Timer u is due at 10 + 5
// = 15; a shift by the 10 units since Pause would give 25.
TEST_F(TimerSetTest, PauseAtClockZeroLeavesTheSetRunning) {
    now = 0;
    set->Pause();
    now = 10;
    set->SetTimer("t", int32_t{0}, 0, Note("t"));
    set->Schedule();
    EXPECT_EQ(Take(), Lines{"t"});
    set->SetTimer("u", int32_t{5}, 0, Note("u"));
    set->Resume();  // not paused: nothing moves
    EXPECT_EQ(set->core().NextExpiry(), 15);
}

struct LeftTime {
    int32_t secs;
    const char* text;
};

class DescLeftTimeTest : public ::testing::TestWithParam<LeftTime> {};

TEST_P(DescLeftTimeTest, MinutesAndSeconds) {
    EXPECT_EQ(TimeUtil::DescLeftTime(GetParam().secs), GetParam().text);
}

// Minutes are capped at 60 while seconds stay the remainder: 3725 is 62 min 5 s and shows 60:05.
// There is no lower cap, and division truncates toward zero, so both parts carry the sign: -65
// splits into -1 and -5.
INSTANTIATE_TEST_SUITE_P(
    Table, DescLeftTimeTest,
    ::testing::Values(LeftTime{59, "00:59"}, LeftTime{61, "01:01"}, LeftTime{3599, "59:59"},
                      LeftTime{3600, "60:00"}, LeftTime{3659, "60:59"}, LeftTime{3725, "60:05"},
                      LeftTime{-5, "00:-05"}, LeftTime{-65, "-01:-05"},
                      LeftTime{std::numeric_limits<int32_t>::min(), "-35791394:-08"}));

// The result is an unsigned 32-bit count, so one millisecond past its maximum reads 0. The fixed
// clock is shared by the process and must be released at the end.
TEST(TimeUtilTest, SystemTimeWrapsAfterThe32BitRange) {
    engine::WallClock::Fix(4'294'967'295LL * engine::WallClock::kTicksPerMillisecond);
    EXPECT_EQ(TimeUtil::GetSystemTime(), 4'294'967'295u);
    engine::WallClock::Advance(engine::WallClock::kTicksPerMillisecond);
    EXPECT_EQ(TimeUtil::GetSystemTime(), 0u);
    engine::WallClock::Advance(engine::WallClock::kTicksPerMillisecond * 5 + 9'999);
    EXPECT_EQ(TimeUtil::GetSystemTime(), 5u);
    engine::WallClock::UseSystemClock();
}

TEST(TimeUtilTest, TicksToMillisecondsTruncateTowardZero) {
    EXPECT_EQ(TimeUtil::TickToMilliSec(19'999), 1);
    EXPECT_EQ(TimeUtil::TickToMilliSec(-19'999), -1);
    EXPECT_EQ(TimeUtil::TickToMilliSec(std::numeric_limits<int64_t>::min()),
              -922'337'203'685'477LL);
}

TEST(TimeUtilTest, EngineTimerReadsScaledTimeInMilliseconds) {
    engine::Runtime::Reset();
    auto set = TimeUtil::NewEngineTimer();
    int hits = 0;
    set->SetTimer("t", int32_t{400}, 0, ActionCallback::FromFunctor([&hits] { ++hits; }));
    for (int frame = 0; frame < 4; ++frame) {
        engine::FrameLoop::Step(0.125f);
        set->Schedule();
        // Computes the clock from engine time instead of assuming 125 ms a frame. Counting from 0
        // the frames give 125, 250, 375 and 500, so the timer fires in the fourth.
        const int64_t clock = float_truncation::ToInt64(engine::Time::time() * 1000.0f);
        EXPECT_EQ(hits, clock >= 400 ? 1 : 0) << "at " << clock;
    }
    engine::Time::set_timeScale(2.0f);
    engine::FrameLoop::Step(0.125f);
    engine::FrameLoop::Step(0.125f);
    set->Schedule();
    EXPECT_EQ(hits, 1);
    set->Pause();
    EXPECT_EQ(set->pausedAt(), float_truncation::ToInt64(engine::Time::time() * 1000.0f));
    EXPECT_GE(set->pausedAt(), 500);
    engine::Time::set_timeScale(1.0f);
    engine::Runtime::Reset();
}

struct Truncation {
    float value;
    int32_t int32;
    int64_t int64;
};

class FloatTruncationTest : public ::testing::TestWithParam<Truncation> {};

// Casting NaN or an out-of-range float to an integer is undefined in C++, so these cases need a
// rule: the smallest value of the target type.
TEST_P(FloatTruncationTest, TowardZeroOrTheMinimum) {
    EXPECT_EQ(float_truncation::ToInt32(GetParam().value), GetParam().int32);
    EXPECT_EQ(float_truncation::ToInt64(GetParam().value), GetParam().int64);
}

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// 2147483520 is the largest float below 2^31, as floats there are 128 apart. 2^31 itself overflows
// int32_t but fits int64_t, and 2^63 overflows both. -2^31 gives kMin32 by being in range.
INSTANTIATE_TEST_SUITE_P(Table, FloatTruncationTest,
                         ::testing::Values(Truncation{2.9f, 2, 2}, Truncation{-2.9f, -2, -2},
                                           Truncation{kInf, kMin32, kMin64},
                                           Truncation{-kInf, kMin32, kMin64},
                                           Truncation{std::nanf(""), kMin32, kMin64},
                                           Truncation{2147483520.0f, 2147483520, 2147483520LL},
                                           Truncation{2147483648.0f, kMin32, 2147483648LL},
                                           Truncation{-2147483648.0f, kMin32, -2147483648LL},
                                           Truncation{9223372036854775808.0f, kMin32, kMin64}));

}  // namespace

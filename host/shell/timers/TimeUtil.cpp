/*
 * Supplies the engine-time clock behind timer sets, and integer conversions of seconds and ticks.
 */
#include "host/shell/timers/TimeUtil.h"

#include <cstdio>

#include "host/shell/timers/FloatTruncation.h"
#include "host/shell/timers/TimerCenter.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"

namespace {

int64_t EngineMilliseconds() {
    // A float holds 24 significant bits, so above 16,777,216 ms (about 4.7 hours) readings advance
    // in steps of 2 ms or more.
    const float milliseconds = engine::Time::time() * 1000.0f;
    return float_truncation::ToInt64(milliseconds);
}

// At least two digits after an optional minus sign, as a two-digit decimal format gives.
std::string TwoDigits(int32_t value) {
    // Widened before negating, because -(-2,147,483,648) does not fit in 32 bits.
    const int64_t wide = value;
    char text[16];
    std::snprintf(text, sizeof text, "%s%02lld", wide < 0 ? "-" : "",
                  static_cast<long long>(wide < 0 ? -wide : wide));
    return text;
}

}  // namespace

std::shared_ptr<TimerCenter> TimeUtil::NewEngineTimer() {
    static const TimerClock clock = TimerClock::From(&EngineMilliseconds);
    return TimerCenter::New(clock);
}

std::string TimeUtil::DescLeftTime(int32_t secs) {
    // 3,659 gives "60:59" and 3,725 gives "60:05": the minutes stop at 60 while the seconds run
    // on.
    const int32_t minutes = secs >= 3660 ? 60 : secs / 60;
    const int32_t seconds = secs % 60;
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

uint32_t TimeUtil::GetSystemTime() {
    const int64_t milliseconds =
        engine::WallClock::NowTicks() / engine::WallClock::kTicksPerMillisecond;
    // The low 32 bits wrap about every 49.7 days, so compare readings by unsigned difference.
    return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
}

int64_t TimeUtil::TickToMilliSec(int64_t tick) {
    return tick / engine::WallClock::kTicksPerMillisecond;
}

// Wall clock over the system clock and the process time zone (localtime_r), with a fixed mode
// for tests. The fixed state is atomic so any thread may read the clock.
#include "platform/core/WallClock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>

#include "platform/core/Errors.h"

namespace engine {
namespace {

// The last tick ToCivil passes through unchanged. One more would be 10000-01-01, a year FromCivil
// refuses.
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

// The two tick values count only while fixed is true. Fix writes them before it raises the flag,
// and readers test the flag first.
struct FixedState {
    std::atomic<bool> fixed{false};
    std::atomic<int64_t> localTicks{0};
    std::atomic<int64_t> offsetTicks{0};  // local minus universal
};

FixedState& Fixed() {
    static FixedState state;
    return state;
}

// system_clock counts from 1970, so the epoch constant shifts the result to the scale that starts
// in year 1.
int64_t SystemUtcTicks() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    int64_t hundredNs =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(now)
            .count();
    return WallClock::kUnixEpochTicks + hundredNs;
}

// Offset of local time from universal time at the given moment, in ticks.
int64_t LocalOffsetTicks(int64_t utcTicks) {
    std::time_t seconds = static_cast<std::time_t>((utcTicks - WallClock::kUnixEpochTicks) /
                                                   WallClock::kTicksPerSecond);
    std::tm local{};
    // A moment the C library cannot convert gets offset 0, so local time then equals universal
    // time.
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    // tm_gmtoff is in seconds east of Greenwich with daylight saving included: 7200 gives
    // 72,000,000,000 ticks, and zones to the west give negative values.
    return static_cast<int64_t>(local.tm_gmtoff) * WallClock::kTicksPerSecond;
}

// Days since 0001-01-01 for a valid date.
int64_t DaysFromCivil(int year, int month, int day) {
    using namespace std::chrono;
    sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                  std::chrono::day{static_cast<unsigned>(day)}};
    sys_days origin{std::chrono::year{1} / January / 1};
    return (date - origin).count();
}

void Require(bool ok, const char* field) {
    if (!ok) {
        throw ArgumentError(std::string("WallClock: ") + field + " out of range");
    }
}

}  // namespace

int64_t WallClock::NowTicks() {
    auto& state = Fixed();
    if (state.fixed.load(std::memory_order_acquire)) {
        return state.localTicks.load(std::memory_order_acquire);
    }
    int64_t utc = SystemUtcTicks();
    // The offset is looked up for this same reading, so a daylight saving change takes effect at
    // its own moment.
    return utc + LocalOffsetTicks(utc);
}

int64_t WallClock::UtcNowTicks() {
    auto& state = Fixed();
    if (state.fixed.load(std::memory_order_acquire)) {
        // With an offset of 2 hours, a local time fixed at 12:00 gives 10:00 here. Advance moves
        // localTicks alone, so local and universal time move together.
        return state.localTicks.load(std::memory_order_acquire) -
               state.offsetTicks.load(std::memory_order_acquire);
    }
    return SystemUtcTicks();
}

CivilTime WallClock::Now() {
    return ToCivil(NowTicks());
}

void WallClock::Fix(int64_t ticks) {
    auto& state = Fixed();
    // The offset belongs to the real present, not to ticks: a summer instant fixed in winter
    // carries the winter offset. The flag is stored last, so a reader that sees it raised also
    // sees the values stored before it.
    state.offsetTicks.store(LocalOffsetTicks(SystemUtcTicks()), std::memory_order_release);
    state.localTicks.store(ticks, std::memory_order_release);
    state.fixed.store(true, std::memory_order_release);
}

void WallClock::Advance(int64_t ticks) {
    auto& state = Fixed();
    if (state.fixed.load(std::memory_order_acquire)) {
        // The add is atomic, so two threads advancing at once both count. A negative amount moves
        // the clock back.
        state.localTicks.fetch_add(ticks, std::memory_order_acq_rel);
    }
}

void WallClock::UseSystemClock() {
    Fixed().fixed.store(false, std::memory_order_release);
}

bool WallClock::IsFixed() {
    return Fixed().fixed.load(std::memory_order_acquire);
}

int64_t WallClock::FromCivil(const CivilTime& t) {
    Require(t.year >= 1 && t.year <= 9999, "year");
    Require(t.month >= 1 && t.month <= 12, "month");
    using namespace std::chrono;
    // Year and month are checked before they go into the chrono types. A day below 1 is passed as
    // 0, because a negative number would wrap when made unsigned. ok() knows month lengths: 29
    // February passes in 2024 and fails in 2023.
    year_month_day date{std::chrono::year{t.year},
                        std::chrono::month{static_cast<unsigned>(t.month)},
                        std::chrono::day{static_cast<unsigned>(t.day < 1 ? 0 : t.day)}};
    Require(t.day >= 1 && date.ok(), "day");
    Require(t.hour >= 0 && t.hour <= 23, "hour");
    Require(t.minute >= 0 && t.minute <= 59, "minute");
    Require(t.second >= 0 && t.second <= 59, "second");
    Require(t.millisecond >= 0 && t.millisecond <= 999, "millisecond");
    // For 0001-01-02 01:02:03.004 this gives 3723 seconds, and the sum below is one day plus
    // 37,230,040,000 ticks, or 901,230,040,000.
    int64_t seconds = ((static_cast<int64_t>(t.hour) * 60) + t.minute) * 60 + t.second;
    return DaysFromCivil(t.year, t.month, t.day) * kTicksPerDay + seconds * kTicksPerSecond +
           t.millisecond * kTicksPerMillisecond;
}

CivilTime WallClock::ToCivil(int64_t ticks) {
    // Clamping comes before the split, because dividing negative ticks would leave a negative rest
    // and so negative clock fields.
    if (ticks < 0) {
        ticks = 0;
    } else if (ticks > kMaxTicks) {
        ticks = kMaxTicks;
    }
    using namespace std::chrono;
    int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    sys_days origin{std::chrono::year{1} / January / 1};
    year_month_day date{origin + std::chrono::days{days}};
    CivilTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    int64_t seconds = rest / kTicksPerSecond;
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    // Ticks below a millisecond are dropped, so converting back with FromCivil can land up to
    // 9,999 ticks earlier.
    t.millisecond = static_cast<int>(rest % kTicksPerSecond / kTicksPerMillisecond);
    return t;
}

}  // namespace engine

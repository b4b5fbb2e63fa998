// The local wall clock as 100-nanosecond ticks since 0001-01-01 00:00:00 local time (proleptic
// Gregorian calendar). Tests fix it to a chosen instant and move it by hand.
#pragma once

#include <cstdint>

namespace engine {

// A local date and time split into its calendar fields.
struct CivilTime {
    int year = 1;         // 1..9999
    int month = 1;        // 1..12
    int day = 1;          // 1..31
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..59
    int millisecond = 0;  // 0..999
};

class WallClock {
public:
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    // 1970-01-01 00:00:00 in ticks.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // Local time now (thread-safe).
    static int64_t NowTicks();
    // Universal time now, same scale.
    static int64_t UtcNowTicks();
    // Local time now as calendar fields.
    static CivilTime Now();

    // Freezes the clock at ticks local time (tests); universal time follows at the zone offset
    // the system had when fixed.
    static void Fix(int64_t ticks);
    // Moves a fixed clock; does nothing while the system clock runs.
    static void Advance(int64_t ticks);
    // Back to the system clock.
    static void UseSystemClock();
    static bool IsFixed();

    // Calendar conversion; FromCivil throws ArgumentError for a field out of range.
    static int64_t FromCivil(const CivilTime& time);
    // Ticks outside 0001-01-01..9999-12-31 are clamped to that range.
    static CivilTime ToCivil(int64_t ticks);
};

}  // namespace engine

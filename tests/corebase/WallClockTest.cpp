// Wall clock: tick scale and calendar conversion, fixed mode for tests.
#include <gtest/gtest.h>

#include "platform/core/Errors.h"
#include "platform/core/WallClock.h"

namespace engine {
namespace {

// Checks the conversion between calendar fields and tick counts, and the switch between a fixed
// and a running clock. FromCivil and ToCivil are tested against each other and against known
// dates, with bad fields refused on the way in. The clock mode is shared by the whole process, so
// a test that fixes it has to hand back the system clock.
TEST(WallClock, TicksCountFromYearOne) {
    EXPECT_EQ(WallClock::FromCivil({1, 1, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(WallClock::FromCivil({1970, 1, 1, 0, 0, 0, 0}), WallClock::kUnixEpochTicks);
    EXPECT_EQ(WallClock::FromCivil({2000, 1, 1, 0, 0, 0, 0}), 630'822'816'000'000'000);
}

TEST(WallClock, CivilRoundTripIncludingLeapDay) {
    CivilTime t{2024, 2, 29, 23, 59, 58, 789};
    int64_t ticks = WallClock::FromCivil(t);
    CivilTime back = WallClock::ToCivil(ticks + 5'000);  // half a millisecond more
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.month, 2);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.minute, 59);
    EXPECT_EQ(back.second, 58);
    EXPECT_EQ(back.millisecond, 789);
    // Two seconds after 23:59:58.789 on 29 February is already 1 March.
    EXPECT_EQ(WallClock::ToCivil(ticks + 2 * WallClock::kTicksPerSecond).month, 3);
}

TEST(WallClock, InvalidFieldsAreRejected) {
    EXPECT_THROW(WallClock::FromCivil({2023, 2, 29, 0, 0, 0, 0}), ArgumentError);
    EXPECT_THROW(WallClock::FromCivil({2023, 13, 1, 0, 0, 0, 0}), ArgumentError);
    EXPECT_THROW(WallClock::FromCivil({0, 1, 1, 0, 0, 0, 0}), ArgumentError);
    EXPECT_THROW(WallClock::FromCivil({2023, 1, 0, 0, 0, 0, 0}), ArgumentError);
    EXPECT_THROW(WallClock::FromCivil({2023, 1, 1, 24, 0, 0, 0}), ArgumentError);
    EXPECT_THROW(WallClock::FromCivil({2023, 1, 1, 0, 0, 0, 1000}), ArgumentError);
    // Tick counts outside the calendar do not throw but settle on its first or last year.
    EXPECT_EQ(WallClock::ToCivil(-5).year, 1);
    EXPECT_EQ(WallClock::ToCivil(INT64_MAX).year, 9999);
}

TEST(WallClock, FixedClockStandsStillUntilAdvanced) {
    int64_t start = WallClock::FromCivil({2023, 6, 1, 8, 30, 0, 0});
    WallClock::Fix(start);
    EXPECT_TRUE(WallClock::IsFixed());
    EXPECT_EQ(WallClock::NowTicks(), start);
    // Ninety seconds take 8:30:00 to 8:31:30.
    WallClock::Advance(90 * WallClock::kTicksPerSecond);
    EXPECT_EQ(WallClock::Now().minute, 31);
    EXPECT_EQ(WallClock::Now().second, 30);
    int64_t offset = WallClock::NowTicks() - WallClock::UtcNowTicks();
    // UTC has to follow the fixed clock too, apart from the zone offset. If it still read the
    // system time, the gap to 2023 would far exceed 15 hours.
    EXPECT_LE(offset < 0 ? -offset : offset, 15 * 3600 * WallClock::kTicksPerSecond);
    // Without this, later tests in the process would see the clock standing still.
    WallClock::UseSystemClock();
    EXPECT_FALSE(WallClock::IsFixed());
    EXPECT_GT(WallClock::NowTicks(), WallClock::FromCivil({2020, 1, 1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine

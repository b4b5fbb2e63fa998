// The checked double-to-float step for numbers read from files: the float range is inclusive,
// anything past it or not finite is refused rather than turned into an infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/FiniteFloat.h"

namespace engine {
namespace {

TEST(FiniteFloat, KeepsEveryFiniteValueOfTheFloatRange) {
    constexpr double kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(FiniteFloat(0.0), 0.0f);
    EXPECT_EQ(FiniteFloat(-2.5), -2.5f);
    EXPECT_EQ(FiniteFloat(kMax), std::numeric_limits<float>::max());
    EXPECT_EQ(FiniteFloat(-kMax), -std::numeric_limits<float>::max());
    EXPECT_EQ(FiniteFloat(1e-300), 0.0f);  // underflow rounds, it does not fail
}

TEST(FiniteFloat, RefusesWhatAFloatCannotHoldAndWhatIsNotFinite) {
    constexpr double kMax = std::numeric_limits<float>::max();
    EXPECT_FALSE(FiniteFloat(std::nextafter(kMax, 1e300)));
    EXPECT_FALSE(FiniteFloat(-1e39));
    EXPECT_FALSE(FiniteFloat(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(FiniteFloat(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(FiniteFloat(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace engine

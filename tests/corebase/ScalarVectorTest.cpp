// Scalar helpers and vectors: tolerances, wrapping, saturating conversions, damping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Errors.h"
#include "platform/core/Math.h"

namespace engine {
namespace {

// The tests feed the scalar helpers and vector types small inputs whose results can be worked out
// by hand, with the weight on edges: equal ends, ties, overflow, NaN, zero vectors and bad
// indices. Each WrapCase row holds one input and the expected result of both Repeat and PingPong,
// which MathfWrap checks together. The damping tests differ in that SmoothDamp keeps its state in
// a velocity variable owned by the caller.
struct WrapCase {
    float t;
    float length;
    float repeat;
    float pingPong;
};

class MathfWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MathfWrap, RepeatAndPingPong) {
    const WrapCase& c = GetParam();
    EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat);
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong);
}

// For t = 4 and length 3, Repeat gives 4 - 3 = 1 and PingPong, on its way back, 3 - 1 = 2. For t =
// -1, Repeat wraps up to 2, while PingPong mirrors at zero and gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, MathfWrap,
                         ::testing::Values(WrapCase{0.5f, 3, 0.5f, 0.5f}, WrapCase{4, 3, 1, 2},
                                           WrapCase{-1, 3, 2, 1}, WrapCase{6, 3, 0, 0},
                                           WrapCase{7, 3, 1, 1}));

TEST(Mathf, AngleHelpersTakeTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // Half of the +20 difference is added to 350, and the result is left at 360 and not wrapped to
    // 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
}

TEST(Mathf, InterpolationClampsAndHandlesDegenerateRanges) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // Equal ends would mean a division by zero, so the result is fixed at 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 2.0f, 0.25f), 1.25f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 2.0f, 5.0f), 2.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
}

TEST(Mathf, RoundingIsHalfToEvenAndConversionsSaturate) {
    // Ties go to the even neighbour: 2.5 falls to 2 but 3.5 rises to 4.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.2f), 1);
    // Casting a float outside the int range is undefined in C++, so these values must be clamped
    // first. NaN has no nearest limit and becomes 0.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), std::numeric_limits<int32_t>::max());
}

TEST(Mathf, PowersOfTwo) {
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_EQ(Mathf::NextPowerOfTwo(65), 128);
    // The next power would be 2^31, which does not fit in int32_t, so the result stays at 2^30.
    EXPECT_EQ(Mathf::NextPowerOfTwo(std::numeric_limits<int32_t>::max()), 1 << 30);
    // 100 is 28 away from 128 and 36 from 64; 80 is 16 away from 64 and 48 from 128.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(100), 128);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(80), 64);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float velocity = 0.0f;
    float value = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        // The same velocity variable must go into every call, since SmoothDamp reads and updates
        // it. 200 frames of 1/60 are about 3.3 seconds, eleven times the smoothing time of 0.3.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // The speed limit caps each step.
    velocity = 0.0f;
    // A speed limit of 0.1 over a time step of 1 allows a move of at most 0.1, however far away
    // the target is.
    float limited = Mathf::SmoothDamp(0.0f, 100.0f, velocity, 0.1f, 1.0f, 0.1f);
    EXPECT_LE(limited, 0.1f + 1e-6f);
}

TEST(Vector3, EqualityUsesTheEngineTolerance) {
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000005f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.00002f, 2, 3));
    // Together the four checks place the threshold between 9e-6 and 2e-5.
    EXPECT_EQ(Vector2(0, 0), Vector2(9e-6f, 0));
    EXPECT_NE(Vector2(0, 0), Vector2(2e-5f, 0));
}

TEST(Vector3, NormalizingATinyVectorGivesZero) {
    Vector3 tiny{1e-6f, 0, 0};
    Vector3 exact = tiny.normalized();
    // The component is compared, not the vector, because the tolerance of == would accept the
    // original 1e-6 as zero.
    EXPECT_EQ(exact.x, 0.0f);
    EXPECT_EQ(Vector2(1e-6f, 0).normalized().x, 0.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 0, 4).normalized().z, 0.8f);
    Vector3 v{0, 5, 0};
    v.Normalize();
    EXPECT_FLOAT_EQ(v.y, 1.0f);
}

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    // right x up = forward in the engine's space (x right, y up, z forward).
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    // Cross products depend on order; swapping the operands here would give left.
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
}

TEST(Vector3, AnglesAndProjections) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::up), 90.0f);
    // A zero vector has no direction, so the angle is defined as 0 and no NaN comes out.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    // The sign follows the engine's yaw, where forward to right about up is positive. In 2D, right
    // to up is the positive turn.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_EQ(Vector3::Project(Vector3(1, 1, 0), Vector3::right), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 1, 0), Vector3::up), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    Vector3 mid = Vector3::Slerp(Vector3::right, Vector3::forward * 3.0f, 0.5f);
    // The length is halfway between 1 and 3, and the direction halfway through the 90 degree turn.
    EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::right), 45.0f, 1e-3f);
    // Opposite directions leave the plane of the turn open, so only the length and the right angle
    // to the start are checked.
    Vector3 opposite = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    EXPECT_NEAR(opposite.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(opposite, Vector3::right), 0.0f, 1e-5f);
}

TEST(Vector3, SmoothDampLimitsTheWholeVector) {
    Vector3 velocity;
    Vector3 moved =
        Vector3::SmoothDamp(Vector3::zero, Vector3(100, 100, 0), velocity, 0.1f, 1.0f, 0.1f);
    // Limiting each axis alone would allow (0.1, 0.1, 0), whose length is about 0.141, so the cap
    // must apply to the magnitude.
    EXPECT_LE(moved.magnitude(), 0.1f + 1e-5f);
}

TEST(Vectors, ComponentIndexIsChecked) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[2], 3.0f);
    v[0] = 7;
    EXPECT_EQ(v.x, 7.0f);
    // An index past the end or below zero throws, so it cannot read neighbouring memory.
    EXPECT_THROW(v[3], IndexOutOfRangeError);
    EXPECT_THROW(Vector2()[-1], IndexOutOfRangeError);
    EXPECT_THROW(Vector4()[4], IndexOutOfRangeError);
}

TEST(Vectors, TextIsTwoDecimals) {
    EXPECT_EQ(Vector3(1, 2.5f, -3).ToString(), "(1.00, 2.50, -3.00)");
    EXPECT_EQ(Vector2(0.25f, 1).ToString(), "(0.25, 1.00)");
}

}  // namespace
}  // namespace engine

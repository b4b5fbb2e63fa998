// Direction, scalar and light helpers of the render runtime.
#include "host/render/MathExtensions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>

#include "tests/render/FloatBits.h"

namespace {

using rendertest::Bits;
using rendertest::FromBits;

// Pins the results of the math helpers for ordinary values and for degenerate ones, where the
// plain formula would divide by zero, overflow or give NaN. Power-of-two cases run from a table,
// and the other tests call the helpers directly. Results are compared bit for bit where exact
// float arithmetic matters and with a tolerance where roots and trigonometry round.
struct PowerCase {
    int32_t v;
    int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PowerCase; failures then print as "5 -> 8".
void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << c.v << " -> " << c.expected;
}

class NearestPower2Test : public ::testing::TestWithParam<PowerCase> {};

TEST_P(NearestPower2Test, GivesTheSmallestPowerNotBelow) {
    EXPECT_EQ(MathExtensions::NearestPower2(GetParam().v), GetParam().expected);
}

// Zero and negative inputs give 0. Just above 1 << 30 the next power is 2 to the 31st, which does
// not fit in int32_t and appears as INT_MIN.
INSTANTIATE_TEST_SUITE_P(Table, NearestPower2Test,
                         ::testing::Values(PowerCase{1, 1}, PowerCase{5, 8}, PowerCase{8, 8},
                                           PowerCase{0, 0}, PowerCase{-7, 0},
                                           PowerCase{(1 << 30) - 1, 1 << 30},
                                           PowerCase{1 << 30, 1 << 30}, PowerCase{INT_MIN, 0},
                                           PowerCase{(1 << 30) + 1, INT_MIN}));

TEST(MathExtensionsTest, SmoothStepClampsAndEases) {
    // Halfway through the range t is 0.5 and t x t x (3 - 2t) gives 0.5. The tolerance is wide
    // because subtracting such close limits loses digits.
    EXPECT_NEAR(MathExtensions::SmoothStep(0.98f, 0.99f, 0.985f), 0.5f, 1e-4f);
    EXPECT_EQ(MathExtensions::SmoothStep(0.98f, 0.99f, 0.5f), 0.0f);
    EXPECT_EQ(MathExtensions::SmoothStep(0.98f, 0.99f, 2.0f), 1.0f);
    // The toon light job relies on the reciprocal of this range being the float 0x42C8000D.
    EXPECT_EQ(Bits(1.0f / (0.99f - 0.98f)), 0x42C8000Du);
    float hs = 0.9861f;
    // Multiplying by the reciprocal can round differently from dividing by the range, so the bit
    // comparison fixes that order of operations.
    float t = (hs - 0.98f) * FromBits(0x42C8000Du);
    EXPECT_EQ(Bits(MathExtensions::SmoothStep(0.98f, 0.99f, hs)), Bits(t * t * (3.0f - 2.0f * t)));
}

TEST(MathExtensionsTest, DivideGivesZeroForANearZeroScaleProduct) {
    glm::vec3 a{1.0f, 2.0f, 3.0f};
    // One zero component clears the whole result, not just its own axis.
    EXPECT_EQ(MathExtensions::Divide(a, {2.0f, 0.0f, 3.0f}), glm::vec3(0.0f));
    EXPECT_EQ(MathExtensions::Divide(a, {2.0f, 4.0f, 8.0f}), glm::vec3(0.5f, 0.5f, 0.375f));
    // The product underflows although no component is zero.
    EXPECT_EQ(MathExtensions::Divide(a, glm::vec3(1e-20f)), glm::vec3(0.0f));
    engine::Vector3 r = MathExtensions::Vector3Divide({1, 2, 3}, {2, 4, 8});
    EXPECT_EQ(Bits(r.y), Bits(0.5f));
    EXPECT_EQ(Bits(r.z), Bits(0.375f));
    r = MathExtensions::Vector3Divide({1, 2, 3}, {2, 0, 3});
    EXPECT_EQ(Bits(r.x), 0u);
}

TEST(MathExtensionsTest, ClampLightDirectionKeepsUnitLength) {
    glm::vec3 dir{0.6f, 0.8f, 0.0f};
    MathExtensions::ClampLightDirection(dir, 0.5f);
    EXPECT_EQ(dir.y, 0.5f);
    // With y cut to 0.5 the horizontal part must supply 1 - 0.25 = 0.75 of the squared length, so
    // x grows from 0.6 to about 0.866.
    EXPECT_NEAR(dir.x, 0.6f * std::sqrt(0.75f / 0.36f), 1e-6f);
    EXPECT_NEAR(glm::length(dir), 1.0f, 1e-6f);

    glm::vec3 up{0.0f, 1.0f, 0.0f};
    MathExtensions::ClampLightDirection(up, 0.5f);
    // A vertical light has no horizontal part to stretch, so only y is limited and the length
    // drops to 0.5.
    EXPECT_EQ(up, glm::vec3(0.0f, 0.5f, 0.0f));
}

TEST(MathExtensionsTest, ClampLightLuminanceLimitsAlphaTimesLuminance) {
    engine::Color white{1, 1, 1, 1};
    MathExtensions::ClampLightLuminance(white, 0.2f, 0.5f);
    EXPECT_NEAR(white.r, 0.5f, 1e-6f);
    EXPECT_NEAR(white.g, 0.5f, 1e-6f);
    EXPECT_NEAR(white.b, 0.5f, 1e-6f);
    EXPECT_NEAR(white.a, 0.5f, 1e-6f);

    // Alpha times luminance is 0.1, below the lower limit of 0.2. The colour is scaled up to that
    // luminance and alpha receives the clamped value.
    engine::Color dim{0.1f, 0.1f, 0.1f, 1.0f};
    MathExtensions::ClampLightLuminance(dim, 0.2f, 0.5f);
    EXPECT_NEAR(dim.r, 0.2f, 1e-6f);
    EXPECT_NEAR(dim.a, 0.2f, 1e-6f);

    // Black has no luminance to scale: it stays black instead of turning NaN.
    engine::Color black{0, 0, 0, 1};
    MathExtensions::ClampLightLuminance(black, 0.2f, 0.5f);
    EXPECT_EQ(black.r, 0.0f);
    EXPECT_EQ(black.g, 0.0f);
    EXPECT_EQ(black.b, 0.0f);
    // Alpha still takes the lower limit although the colour cannot be scaled.
    EXPECT_EQ(black.a, 0.2f);
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A unit vector whose dot product with itself rounds above 1.
glm::vec3 VectorWithDotAboveOne() {
    // Which vectors round upward depends on float rounding, so one is searched for instead of
    // being written down.
    for (int i = 1; i < 10000; ++i) {
        glm::vec3 v = glm::normalize(glm::vec3(1.0f, 0.001f * i, 0.37f));
        if (v.x * v.x + v.y * v.y + v.z * v.z > 1.0f) {
            return v;
        }
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and a plain unit vector returned.
    ADD_FAILURE() << "no vector found";
    return glm::vec3(1.0f, 0.0f, 0.0f);
}

TEST(MathExtensionsTest, GetHVectorTurnsViewHalfWayTowardLight) {
    glm::vec3 l{1.0f, 0.0f, 0.0f};
    glm::vec3 v{0.0f, 0.0f, 1.0f};
    ExpectNear(MathExtensions::GetHVector(l, v), glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)));
    // Equal directions use the fallback axis and a zero angle.
    ExpectNear(MathExtensions::GetHVector(v, v), v);
    // A zero light direction leaves the view direction, normalised.
    ExpectNear(MathExtensions::GetHVector(glm::vec3(0.0f), {0.0f, 0.0f, 2.0f}), v);
    // Rounding pushes the dot product past 1: the result is still the direction itself.
    glm::vec3 w = VectorWithDotAboveOne();
    ExpectNear(MathExtensions::GetHVector(w, w), w);
}

TEST(MathExtensionsTest, LerpDirTurnsByAtMostTwiceTheStep) {
    glm::vec3 f{1.0f, 0.0f, 0.0f};
    glm::vec3 t{0.0f, 1.0f, 0.0f};
    // A step of 0.1 turns by 0.2 radians. The next check asks for far more than the right angle
    // between the vectors and must stop at the target.
    ExpectNear(MathExtensions::LerpDir(f, t, 0.1f), {std::cos(0.2f), std::sin(0.2f), 0.0f});
    ExpectNear(MathExtensions::LerpDir(f, t, 10.0f), t);
    glm::vec3 w = VectorWithDotAboveOne();
    // An arc cosine of a value above 1 is NaN, so the dot product has to be limited before the
    // angle is taken.
    ExpectNear(MathExtensions::LerpDir(w, w, 0.1f), w);
}

TEST(MathExtensionsTest, MatrixFromQuaternionMatchesGlmForUnitQuaternions) {
    glm::quat q = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1.0f, 2.0f, -0.5f)));
    glm::mat3 ours = MathExtensions::getmatrixfromquaternion(q);
    glm::mat3 theirs = glm::mat3_cast(q);
    // glm stores columns, so the comparison goes by column; a transposed matrix would turn the
    // other way and fail.
    for (int c = 0; c < 3; ++c) {
        ExpectNear(ours[c], theirs[c]);
    }
}

}  // namespace

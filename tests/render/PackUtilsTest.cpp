// Packed words: the field rules, colours against glm's unorm packers, the float-to-bytes digits,
// the tangent-frame quaternion, step coefficients and the slot-reserving add.
#include "host/render/PackUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/packing.hpp>
#include <limits>
#include <ostream>
#include <random>

#include "host/render/ParallelUtils.h"
#include "host/render/ShaderPreComputationUtil.h"
#include "tests/render/FloatBits.h"

namespace {

using KVRS::Rendering::PackUtils;
using KVRS::Rendering::ParallelUtils;
using KVRS::Rendering::ShaderPreComputationUtil;
using rendertest::Bits;

// Checks packing helpers against worked-out words, against glm and by round trips. Plain tests
// hold literal results, two parameterised tables each feed one test body, and random loops use
// fixed seeds. Comparisons are exact except for the tangent-frame vectors and one step test, so
// even reordering arithmetic in a helper can break a case. The tests share constants and small
// helpers but no mutable state, so their order does not matter.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(PackUtilsTest, NormalisedFields) {
    EXPECT_EQ(PackUtils::PackInt(255, 8), 1.0f);
    // Spelled as reciprocal times value because the comparison is exact; 128.0f / 255.0f may round
    // differently in the last bit.
    EXPECT_EQ(PackUtils::PackInt(128, 8), (1.0f / 255.0f) * 128.0f);
    // Input above the field's maximum clamps: masking 300 to 8 bits would leave 44 and give about
    // 0.17.
    EXPECT_EQ(PackUtils::PackInt(300, 8), 1.0f);

    // Rounds by adding a half and truncating: 0.5 * 255 + 0.5 = 128.
    EXPECT_EQ(PackUtils::UnpackInt(0.5f, 8), 128u);
    // A float cannot hold 2^31 - 1 and rounds it to 2^31, so the result lands one above the
    // largest 31-bit value.
    EXPECT_EQ(PackUtils::UnpackInt(1.0f, 31), 0x80000000u);
    // Negative values truncate toward zero and keep the low 32 bits: -254 here.
    EXPECT_EQ(PackUtils::UnpackInt(-1.0f, 8), 0xFFFFFF02u);
    // C++ leaves the conversion of NaN, infinity and out-of-range floats to an integer undefined,
    // so these cases pin the result to 0, not to the field's maximum.
    EXPECT_EQ(PackUtils::UnpackInt(kNaN, 8), 0u);
    EXPECT_EQ(PackUtils::UnpackInt(kInf, 8), 0u);
    EXPECT_EQ(PackUtils::UnpackInt(1e30f, 8), 0u);

    EXPECT_EQ(PackUtils::PackFloatToUInt(1.0f, 16, 8), 0xFF0000u);
    EXPECT_EQ(PackUtils::PackFloatToUInt(1.0f, 40, 8), 0xFF00u);  // offset modulo 32
    EXPECT_EQ(PackUtils::UnpackUIntToFloat(0xFF0000u, 16, 8), 1.0f);
}

TEST(PackUtilsTest, BitFields) {
    EXPECT_EQ(PackUtils::BitFieldExtract(0xABCD1234u, 8u, 8u), 0x12u);
    // The fourth argument turns the call from a read into an insert: bits 8 to 15 change from 0x12
    // to 0x77 and the rest stay.
    EXPECT_EQ(PackUtils::BitFieldExtract(0xABCD1234u, 8, 8, 0x77u), 0xABCD7734u);
    // The value is cut to the field.
    EXPECT_EQ(PackUtils::BitFieldExtract(0xABCD1234u, 8, 8, 0x177u), 0xABCD7734u);
    // n = 32 and n = 0 both give the empty mask.
    EXPECT_EQ(PackUtils::BitFieldExtract(0xABCD1234u, 0u, 32u), 0u);
    EXPECT_EQ(PackUtils::BitFieldExtract(0xABCD1234u, 0u, 0u), 0u);
    // The offset wraps modulo 32, so 36 acts as 4: the word shifted right by 4 ends in 0x23.
    EXPECT_EQ(PackUtils::BitFieldExtract(0xABCD1234u, 36u, 8u), 0x23u);
}

TEST(PackUtilsTest, ColourWords) {
    EXPECT_EQ(PackUtils::PackFloat4ToUInt({1, 0, 0, 1}), 0xFF0000FFu);
    EXPECT_EQ(PackUtils::PackFloat4ToUInt(glm::vec4(0.5f)), 0x80808080u);
    EXPECT_EQ(PackUtils::PackColorToUInt({1, 0, 0, 1}), 0xFF0000FFu);
    // Not masked: a channel above 1 spills into the next byte, a negative one spoils the word.
    EXPECT_EQ(PackUtils::PackFloat4ToUInt({2, 0, 0, 0}), 0x1FEu);
    EXPECT_EQ(PackUtils::PackFloat4ToUInt({-1, 0, 0, 0}), 0xFFFFFF02u);
    EXPECT_EQ(PackUtils::PackFloat2ToUInt({1, 0}), 0x0000FFFFu);
    // The first component goes to the high half here, whereas PackFloat2ToUInt puts it in the low
    // half.
    EXPECT_EQ(PackUtils::Pack1616To32({1, 0}), 0x00010000);
    EXPECT_EQ(PackUtils::Pack1616To32({-1, -1}), -1);
    // Each component keeps its low 16 bits: 0x12345 gives 0x2345 and 0x6789A gives 0x789A.
    EXPECT_EQ(PackUtils::Pack1616To32({0x12345, 0x6789A}), 0x2345789A);
}

TEST(PackUtilsTest, UnormPackersAgreeWithGlmInTheUnitRange) {
    std::mt19937 rng(8107);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 100000; ++i) {
        // Braces evaluate the four draws left to right, which ties each draw to a fixed channel.
        glm::vec4 v{unit(rng), unit(rng), unit(rng), unit(rng)};
        ASSERT_EQ(PackUtils::PackFloat4ToUInt(v), glm::packUnorm4x8(v)) << i;
        glm::vec2 p{v.x, v.y};
        ASSERT_EQ(PackUtils::PackFloat2ToUInt(p), glm::packUnorm2x16(p)) << i;
    }
    // Exact halves round up in both.
    glm::vec4 halves{0.5f / 255.0f, 1.5f / 255.0f, 0.0f, 1.0f};
    // Under ties to even, 0.5 would become 0 while 1.5 would still become 2, so the first channel
    // is the one that would reveal a different rounding rule.
    EXPECT_EQ(PackUtils::PackFloat4ToUInt(halves), glm::packUnorm4x8(halves));
}

// The digits are base-256 places after the point, with r the most significant; a is 0 in every
// row.
struct DigitsCase {
    float value;
    engine::Color32 digits;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DigitsCase; without it a failure would print raw bytes.
void PrintTo(const DigitsCase& c, std::ostream* os) {
    *os << c.value;
}

class FloatToRGBA32Test : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(FloatToRGBA32Test, GivesBase256Digits) {
    engine::Color32 c = PackUtils::FloatToRGBA32(GetParam().value);
    const engine::Color32& e = GetParam().digits;
    EXPECT_EQ(c.r, e.r);
    EXPECT_EQ(c.g, e.g);
    EXPECT_EQ(c.b, e.b);
    EXPECT_EQ(c.a, e.a);
}

// The last row carries a second digit: 0.25 * 256 = 64, and the remaining 1/65536 is one unit of
// the 1/65536 place. Values of 1 and above saturate at three full digits, while negatives and NaN
// give zeros.
INSTANTIATE_TEST_SUITE_P(Table, FloatToRGBA32Test,
                         ::testing::Values(DigitsCase{0.5f, {128, 0, 0, 0}},
                                           DigitsCase{1.5f, {255, 255, 255, 0}},
                                           DigitsCase{kInf, {255, 255, 255, 0}},
                                           DigitsCase{-1.0f, {0, 0, 0, 0}},
                                           DigitsCase{kNaN, {0, 0, 0, 0}},
                                           DigitsCase{0.25f + 1.0f / 65536.0f, {64, 1, 0, 0}}));

TEST(PackUtilsTest, ThreeDigitsSurviveTheRoundTrip) {
    EXPECT_EQ(PackUtils::RGBA32ToFloat({128, 0, 0, 0}), 0.5f);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 10000; ++i) {
        // Three digits take 24 bits, which is exactly what a float's significand holds, so the
        // trip is lossless. The fourth digit stays 0 and is not compared.
        engine::Color32 c(byte(rng), byte(rng), byte(rng), 0);
        engine::Color32 back = PackUtils::FloatToRGBA32(PackUtils::RGBA32ToFloat(c));
        ASSERT_EQ(back.r, c.r);
        ASSERT_EQ(back.g, c.g);
        ASSERT_EQ(back.b, c.b);
    }
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(PackUtilsTest, TangentFrameRoundTrip) {
    glm::vec3 t, b, n;
    PackUtils::UnpackQuat(PackUtils::PackQuat({1, 0, 0, 1}, {0, 0, 1}), t, b, n);
    ExpectNear(t, {1, 0, 0});
    ExpectNear(b, {0, 1, 0});
    ExpectNear(n, {0, 0, 1});
    // Flipping the tangent's w reverses the bitangent alone: cross(n, t) is +y, and the factor -1
    // makes it -y.
    PackUtils::UnpackQuat(PackUtils::PackQuat({1, 0, 0, -1}, {0, 0, 1}), t, b, n);
    ExpectNear(b, {0, -1, 0});

    std::mt19937 rng(42);
    std::normal_distribution<float> gauss;
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 normal = glm::normalize(glm::vec3(gauss(rng), gauss(rng), gauss(rng)));
        // The raw tangent is neither unit length nor perpendicular to the normal, so PackQuat has
        // to orthonormalise it.
        glm::vec3 raw{gauss(rng), gauss(rng), gauss(rng)};
        float handedness = (i & 1) ? -1.0f : 1.0f;
        glm::vec4 q = PackUtils::PackQuat(glm::vec4(raw, handedness), normal);
        // q and -q describe the same rotation, which leaves the sign of w free to carry the
        // handedness.
        ASSERT_EQ(q.w < 0.0f, handedness < 0.0f) << i;
        PackUtils::UnpackQuat(q, t, b, n);
        // Removes the part along the normal, then normalises: for normal (0, 0, 1), raw (3, 0, 4)
        // becomes (3, 0, 0) and then (1, 0, 0).
        glm::vec3 tangent = glm::normalize(raw - normal * glm::dot(raw, normal));
        ExpectNear(t, tangent, 2e-5f);
        ExpectNear(n, normal, 2e-5f);
        ExpectNear(b, glm::cross(normal, tangent) * handedness, 2e-5f);
    }
}

TEST(PackUtilsTest, MirroredFrameWithZeroWStaysMirrored) {
    // A half turn about the normal: the quaternion's w is zero and cannot carry a sign.
    glm::vec4 q = PackUtils::PackQuat({-1, 0, 0, -1}, {0, 0, 1});
    // The smallest normal float is too small to disturb the rotation but still compares below
    // zero, which -0.0f would not.
    EXPECT_EQ(Bits(q.w), Bits(-std::numeric_limits<float>::min()));
    glm::vec3 t, b, n;
    PackUtils::UnpackQuat(q, t, b, n);
    ExpectNear(t, {-1, 0, 0});
    // cross(n, t) is -y for this frame, so the mirrored bitangent points to +y.
    ExpectNear(b, {0, 1, 0});
    // The same frame, not mirrored, keeps w as the conversion gives it.
    glm::vec4 plain = PackUtils::PackQuat({-1, 0, 0, 1}, {0, 0, 1});
    EXPECT_EQ(plain.w, 0.0f);
    PackUtils::UnpackQuat(plain, t, b, n);
    ExpectNear(b, {0, -1, 0});
}

// The function pointer lets one test body serve all the converters; expected holds the scale in x
// and the bias in y, applied as value * x + y.
struct StepCase {
    glm::vec2 (*convert)(float, float);
    float from, to;
    glm::vec2 expected;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "(" << c.from << ", " << c.to << ")";
}

class ShaderStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ShaderStepTest, GivesScaleAndBias) {
    const StepCase& c = GetParam();
    glm::vec2 zw = c.convert(c.from, c.to);
    EXPECT_EQ(zw, c.expected);
}

// For the range 1 to 3 the linear step gives 1/2 and -1/2, taking 1 to 0 and 3 to 1; the inverse
// takes 1 to 1 and 3 to 0. The smooth step shares the linear coefficients, since its curve is not
// part of them. Empty, reversed and NaN ranges fall back to a width of 0.0001.
INSTANTIATE_TEST_SUITE_P(
    Table, ShaderStepTest,
    ::testing::Values(
        StepCase{ShaderPreComputationUtil::ConvertLerp2, 1, 3, {2, 1}},
        StepCase{ShaderPreComputationUtil::ConvertLinearStep2, 1, 3, {0.5f, -0.5f}},
        StepCase{ShaderPreComputationUtil::ConvertSmoothStep2, 1, 3, {0.5f, -0.5f}},
        StepCase{ShaderPreComputationUtil::ConvertIvnLinearStep2, 1, 3, {-0.5f, 1.5f}},
        StepCase{
            ShaderPreComputationUtil::ConvertLinearStep2, 2, 2, {1.0f / 0.0001f, -2.0f / 0.0001f}},
        StepCase{ShaderPreComputationUtil::ConvertLinearStep2, 0, kNaN, {1.0f / 0.0001f, 0}},
        StepCase{ShaderPreComputationUtil::ConvertIvnLinearStep2,
                 3,
                 1,
                 {-1.0f / 0.0001f, 1.0f / 0.0001f}}));

TEST(ShaderStepTest, EmptyRangeUsesTheMinimumWidth) {
    glm::vec2 zw = ShaderPreComputationUtil::ConvertLinearStep2(2, 2);
    // The tolerance covers 0.0001f not being exactly 1/10000.
    EXPECT_NEAR(zw.x, 10000.0f, 0.01f);
    EXPECT_NEAR(zw.y, -20000.0f, 0.01f);
}

TEST(ParallelUtilsTest, InterlockedAddReportsThePreviousValue) {
    int32_t location = 10;
    int32_t current = 0;
    // The value before the add is the first reserved slot: adding 3 to 10 reserves 10, 11 and 12.
    ParallelUtils::InterlockedAdd(location, 3, current);
    EXPECT_EQ(location, 13);
    EXPECT_EQ(current, 10);
    // The sum must wrap to the minimum; plain signed addition would be undefined behaviour here.
    location = std::numeric_limits<int32_t>::max();
    ParallelUtils::InterlockedAdd(location, 1, current);
    EXPECT_EQ(location, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(current, std::numeric_limits<int32_t>::max());
}

}  // namespace

// Boxes through matrices: the two world-bound forms agree bit for bit, corner order, NaN
// handling of the FrustumBounds form.
#include "host/render/BoundsExtensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "platform/core/Quaternion.h"
#include "tests/render/FloatBits.h"

namespace {

using KVRS::Rendering::BoundsExtensions;
using KVRS::Rendering::FrustumBounds;
using rendertest::Bits;

// Sends boxes through matrices and compares the results, first between the engine and glm forms
// and then against hand-worked values. ToGlm turns an engine matrix into the glm one, so both
// world-bound forms receive the same transform, and SameBits compares their output as bit
// patterns. The random test needs both helpers. The later tests use small boxes whose result can
// be worked out on paper, covering the w divide, mirroring, overflow and shared faces.
glm::mat4 ToGlm(const engine::Matrix4x4& m) {
    // glm's constructor takes columns while the engine fields are named row first, so the vec4s
    // gather columns; the translation m03, m13, m23 lands in the last one.
    return glm::mat4(glm::vec4(m.m00, m.m10, m.m20, m.m30), glm::vec4(m.m01, m.m11, m.m21, m.m31),
                     glm::vec4(m.m02, m.m12, m.m22, m.m32), glm::vec4(m.m03, m.m13, m.m23, m.m33));
}

// Comparing bits tells -0 from +0, which == treats as equal, and accepts two identical NaNs, which
// == rejects.
bool SameBits(const engine::Vector3& a, const engine::Vector3& b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

bool SameBits(const engine::Vector3& a, const glm::vec3& b) {
    return SameBits(a, engine::Vector3{b.x, b.y, b.z});
}

TEST(BoundsExtensionsTest, WorldBoundFormsAgreeBitForBit) {
    // The fixed seed replays the same cases on one toolchain, so the index printed by a failing
    // assert identifies a case.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    // Extents are half sizes and start at 0, so no input box is inverted. The scales come from the
    // signed range, which brings mirrored matrices into the test.
    std::uniform_real_distribution<float> positive(0.0f, 5.0f);
    for (int i = 0; i < 1000; ++i) {
        engine::Matrix4x4 m = engine::Matrix4x4::TRS(
            {value(rng), value(rng), value(rng)},
            engine::Quaternion::Euler(value(rng) * 36, value(rng) * 36, value(rng) * 36),
            {value(rng), value(rng), value(rng)});
        engine::Bounds box;
        box.center = {value(rng), value(rng), value(rng)};
        box.extents = {positive(rng), positive(rng), positive(rng)};
        engine::Bounds a = BoundsExtensions::MultiplyBounds(m, box);
        engine::Bounds b = BoundsExtensions::CalculateWorldBound(box, m);
        FrustumBounds c = BoundsExtensions::CalculateWorldBound(FrustumBounds(box), ToGlm(m));
        ASSERT_TRUE(SameBits(a.center, b.center) && SameBits(a.extents, b.extents)) << i;
        ASSERT_TRUE(SameBits(a.center, c.center) && SameBits(a.extents, c.extents)) << i;
    }
}

TEST(BoundsExtensionsTest, WorldBoundOfARotatedBoxSwapsItsAxes) {
    // A quarter turn about z carries x onto y, so extents (1, 2, 3) become (2, 1, 3).
    engine::Matrix4x4 m = engine::Matrix4x4::TRS({1, 2, 3}, engine::Quaternion::Euler(0, 0, 90),
                                                 engine::Vector3::one);
    engine::Bounds box;
    box.extents = {1, 2, 3};
    engine::Bounds world = BoundsExtensions::MultiplyBounds(m, box);
    EXPECT_EQ(world.center, engine::Vector3(1, 2, 3));
    EXPECT_EQ(world.extents, engine::Vector3(2, 1, 3));
}

TEST(BoundsExtensionsTest, OrthoUsesTheBoxSides) {
    engine::Bounds box;
    box.center = {1, 2, 3};
    box.extents = {4, 5, 6};
    // The sides are centre minus and plus extents: x gives 1 - 4 = -3 and 1 + 4 = 5.
    EXPECT_TRUE(BoundsExtensions::Ortho(box) == engine::Matrix4x4::Ortho(-3, 5, -3, 7, -3, 9));
}

TEST(BoundsExtensionsTest, PointMultiplyMatrixListsCornersInOrder) {
    engine::Bounds box;
    box.center = {0, 0, 0};
    box.extents = {1, 2, 3};
    auto corners = BoundsExtensions::PointMultiplyMatrix(box, engine::Matrix4x4::identity);
    // The order goes round the low z face from (-x, +y), then repeats it at high z.
    const engine::Vector3 expected[8] = {{-1, 2, -3}, {1, 2, -3}, {1, -2, -3}, {-1, -2, -3},
                                         {-1, 2, 3},  {1, 2, 3},  {1, -2, 3},  {-1, -2, 3}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(SameBits(corners[i], expected[i])) << i;
    }
}

TEST(BoundsExtensionsTest, MultiplyMatrixDividesByW) {
    engine::Bounds box;
    box.center = {0, 0, 0};
    box.extents = {1, 1, 1};
    // w = 2 everywhere: the box halves.
    engine::Matrix4x4 m = engine::Matrix4x4::identity;
    m.m33 = 2.0f;
    engine::Bounds result = BoundsExtensions::MultiplyMatrix(box, m);
    EXPECT_EQ(result.center, engine::Vector3::zero);
    EXPECT_EQ(result.extents, engine::Vector3(0.5f, 0.5f, 0.5f));
}

TEST(BoundsExtensionsTest, FrustumBoundsThroughAMirrorKeepsPositiveExtents) {
    FrustumBounds box({1, 2, 3}, {4, 5, 6});
    FrustumBounds same = BoundsExtensions::MultiplyMatrix(box, glm::mat4(1.0f));
    EXPECT_EQ(same, box);
    glm::mat4 mirror(1.0f);
    // Negating x turns the range -3..5 into -5..3, so the smaller and larger side must be found
    // again after the transform.
    mirror[0] = glm::vec4(-1, 0, 0, 0);
    FrustumBounds mirrored = BoundsExtensions::MultiplyMatrix(box, mirror);
    EXPECT_EQ(mirrored.center, glm::vec3(-1, 2, 3));
    EXPECT_EQ(mirrored.extents, glm::vec3(4, 5, 6));
}

TEST(BoundsExtensionsTest, FrustumBoundsCornersWithNaNArePassedOver) {
    // max.y overflows to infinity and 0 * infinity makes x NaN on the four max.y corners.
    FrustumBounds box({0, 1e38f, 0}, {1, 3e38f, 1});
    glm::mat4 m(1.0f);
    m[1].x = 0.0f;
    FrustumBounds result = BoundsExtensions::MultiplyMatrix(box, m);
    EXPECT_EQ(result.min().x, -1.0f);
    EXPECT_EQ(result.max().x, 1.0f);
}

TEST(BoundsExtensionsTest, ContainsNeedsBothCornersInside) {
    // This constructor takes a full size, so the box spans -1..1. The inner boxes reach x = 1.0,
    // which still counts as inside, and 1.1.
    engine::Bounds a({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(BoundsExtensions::Contains(a, engine::Bounds({0.5f, 0, 0}, {1, 1, 1})));
    EXPECT_TRUE(BoundsExtensions::Contains(a, a));
    EXPECT_FALSE(BoundsExtensions::Contains(a, engine::Bounds({0.6f, 0, 0}, {1, 1, 1})));
}

}  // namespace

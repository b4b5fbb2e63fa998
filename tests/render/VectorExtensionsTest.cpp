// Vector helpers: exact comparison and the quaternion-vector product.
#include "host/render/VectorExtensions.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using KVRS::Rendering::VectorExtensions;

// Compares the static vector helpers with values worked out by hand and, for unit quaternions,
// with glm's own product. Equality is exact despite the helper's name, so even a difference of
// 1e-20 counts.
TEST(VectorExtensionsTest, CompareApproximatelyIsExactEquality) {
    EXPECT_TRUE(VectorExtensions::CompareApproximately({1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(VectorExtensions::CompareApproximately({1, 2, 3}, {1, 2, 3.000001f}));
    EXPECT_FALSE(VectorExtensions::CompareApproximately({0, 0, 0}, {0, 0, 1e-20f}));
}

TEST(VectorExtensionsTest, CrossProductsIn2D) {
    EXPECT_EQ(VectorExtensions::Cross(glm::vec2(1, 0), glm::vec2(0, 1)), 1.0f);
    EXPECT_EQ(VectorExtensions::Cross(glm::vec2(0, 1), glm::vec2(1, 0)), -1.0f);
    // The three-point form takes its edges from the first point: (1, 0) and (0, 2) give 1 * 2 - 0
    // * 0 = 2.
    EXPECT_EQ(VectorExtensions::Cross(glm::vec2(1, 1), glm::vec2(2, 1), glm::vec2(1, 3)), 2.0f);
    EXPECT_EQ(VectorExtensions::SqrMagnitude({1, 2, 3}), 14.0f);
}

TEST(VectorExtensionsTest, RotateVectorByQuatAgreesWithGlmForUnitQuaternions) {
    glm::quat q = glm::angleAxis(1.1f, glm::normalize(glm::vec3(0.3f, -1.0f, 0.8f)));
    glm::vec3 v{0.5f, -2.0f, 4.0f};
    glm::vec3 ours = VectorExtensions::RotateVectorByQuat(v, q);
    glm::vec3 theirs = q * v;
    EXPECT_NEAR(ours.x, theirs.x, 1e-5f);
    EXPECT_NEAR(ours.y, theirs.y, 1e-5f);
    EXPECT_NEAR(ours.z, theirs.z, 1e-5f);
}

TEST(VectorExtensionsTest, RotateVectorByQuatAppliesANonUnitQuaternionAsIs) {
    // x = 2: X = 4, so the y and z rows become 1 - 8 = -7.
    glm::quat q(0.0f, 2.0f, 0.0f, 0.0f);
    // The constructor takes w first. A normalised quaternion would be a half turn about x and give
    // (1, -1, -1); the -7 shows that no normalising happens.
    EXPECT_EQ(VectorExtensions::RotateVectorByQuat({1, 1, 1}, q), glm::vec3(1, -7, -7));
}

}  // namespace

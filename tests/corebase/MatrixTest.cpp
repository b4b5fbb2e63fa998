// Matrix4x4: column-major layout, TRS and its inverse, the three point products, projections.
#include <gtest/gtest.h>

#include "platform/core/Errors.h"
#include "platform/core/Math.h"
#include "tests/corebase/ExpectNear.h"

namespace engine {
namespace {

using corebase_test::ExpectNear;

// The tests build matrices from simple translations, turns, scales and projections, then push
// known points through them. MultiplyPoint uses the whole matrix and divides by w,
// MultiplyPoint3x4 skips the divide, and MultiplyVector also leaves out the translation, so the
// choice of product decides which part of a matrix is tested.
TEST(Matrix4x4, IndexingIsColumnMajor) {
    Matrix4x4 m = Matrix4x4::Translate(Vector3(5, 6, 7));
    // The flat index is row + 4 * column, so the x translation at row 0, column 3 is element 12.
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m(1, 3), 6.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(5, 6, 7, 1));
    EXPECT_EQ(m.GetRow(2), Vector4(0, 0, 1, 7));
    m(3, 0) = 2.0f;
    EXPECT_EQ(m.m30, 2.0f);
    EXPECT_EQ(m[3], 2.0f);
    EXPECT_THROW(m[16], IndexOutOfRangeError);
    EXPECT_THROW(m(0, 4), IndexOutOfRangeError);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
    EXPECT_FALSE(m.isIdentity());
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
    Quaternion rotation = Quaternion::Euler(0, 90, 0);
    Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), rotation, Vector3(2, 2, 2));
    // Forward (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and moves to (3, 2, 3). The vector
    // product below stops before the move.
    ExpectNear(m.MultiplyPoint3x4(Vector3::forward), Vector3(3, 2, 3));
    ExpectNear(m.MultiplyVector(Vector3::forward), Vector3(2, 0, 0));
    EXPECT_EQ(m, Matrix4x4::Translate(Vector3(1, 2, 3)) * Matrix4x4::Rotate(rotation) *
                     Matrix4x4::Scale(Vector3(2, 2, 2)));
    EXPECT_EQ(m * m.inverse(), Matrix4x4::identity);
    ExpectNear(m.lossyScale(), Vector3(2, 2, 2));
    EXPECT_EQ(m.rotation(), rotation);
    EXPECT_EQ(m.transpose().transpose(), m);
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 2 * 2 = 8.
    EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
}

TEST(Matrix4x4, SingularMatrixInvertsToZero) {
    // The zero y scale makes the determinant 0, so there is no inverse; callers get the zero
    // matrix, not an exception.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
    Matrix4x4 m = Matrix4x4::identity;
    m.m33 = 2.0f;
    ExpectNear(m.MultiplyPoint(Vector3(2, 4, 6)), Vector3(1, 2, 3));
    ExpectNear(m.MultiplyPoint3x4(Vector3(2, 4, 6)), Vector3(2, 4, 6));
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToClipSpace) {
    Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
    // View space looks down -z; near maps to -1, far to +1.
    ExpectNear(p.MultiplyPoint(Vector3(0, 0, -1)), Vector3(0, 0, -1));
    ExpectNear(p.MultiplyPoint(Vector3(0, 0, -100)), Vector3(0, 0, 1), 1e-3f);
    // At 90 degrees the half height at distance 1 is tan(45) = 1, and aspect 2 makes the half
    // width 2, so this point is a corner of the near plane.
    ExpectNear(p.MultiplyPoint(Vector3(2, 1, -1)), Vector3(1, 1, -1));
    EXPECT_EQ(p.m32, -1.0f);
    EXPECT_EQ(p.m33, 0.0f);
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipSpace) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10.5f);
    ExpectNear(o.MultiplyPoint(Vector3(4, 2, -0.5f)), Vector3(1, 1, -1));
    ExpectNear(o.MultiplyPoint(Vector3(-4, -2, -10.5f)), Vector3(-1, -1, 1));
}

TEST(Matrix4x4, LookAtPlacesAnObjectFacingTheTarget) {
    Matrix4x4 m = Matrix4x4::LookAt(Vector3(0, 0, -10), Vector3(10, 0, -10), Vector3::up);
    // The result places the object in the world: its origin lands on the eye position. A view
    // matrix would map the other way.
    ExpectNear(m.MultiplyPoint3x4(Vector3::zero), Vector3(0, 0, -10));
    ExpectNear(m.MultiplyVector(Vector3::forward), Vector3::right);
    ExpectNear(m.MultiplyVector(Vector3::up), Vector3::up);
}

}  // namespace
}  // namespace engine

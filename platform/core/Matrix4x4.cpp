// Matrix4x4 arithmetic; products, determinant and inversion go through glm (column-major too).
#include "platform/core/Matrix4x4.h"

#include <cmath>
#include <cstdio>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"

namespace engine {
namespace {

// glm's sixteen-scalar constructor reads its arguments column after column, so m00, m10, m20, m30
// come first. Listing the fields row by row would hand glm the transpose.
glm::mat4 ToGlm(const Matrix4x4& m) {
    return {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31,
            m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33};
}

// glm indexes as m[column][row], so each Vector4 here is one column: m[3][0] ends up in m03.
Matrix4x4 FromGlm(const glm::mat4& m) {
    return {
        Vector4{m[0][0], m[0][1], m[0][2], m[0][3]}, Vector4{m[1][0], m[1][1], m[1][2], m[1][3]},
        Vector4{m[2][0], m[2][1], m[2][2], m[2][3]}, Vector4{m[3][0], m[3][1], m[3][2], m[3][3]}};
}

// The fields in column-major order.
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

// The limit is exclusive: callers pass 16 for a flat index and 4 for a row or column.
void CheckIndex(int index, int limit) {
    if (index < 0 || index >= limit) {
        throw IndexOutOfRangeError("Invalid matrix index!");
    }
}

}  // namespace

// The pointer-to-member table turns the flat index into a named field, so 12 reads m03 without
// relying on pointer arithmetic across separate members.
float Matrix4x4::operator[](int index) const {
    CheckIndex(index, 16);
    return this->*kElements[index];
}

float& Matrix4x4::operator[](int index) {
    CheckIndex(index, 16);
    return this->*kElements[index];
}

// Row and column are checked apart because the flat check alone would let a bad pair through: row
// 5, column 0 would quietly read element 5, which is m11.
float Matrix4x4::operator()(int row, int column) const {
    CheckIndex(row, 4);
    CheckIndex(column, 4);
    // Four elements per column, so row 1, column 3 gives 1 + 3 * 4 = 13, the slot of m13.
    return (*this)[row + column * 4];
}

float& Matrix4x4::operator()(int row, int column) {
    CheckIndex(row, 4);
    CheckIndex(column, 4);
    return (*this)[row + column * 4];
}

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckIndex(index, 4);
    const Matrix4x4& m = *this;
    return {m(0, index), m(1, index), m(2, index), m(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckIndex(index, 4);
    const Matrix4x4& m = *this;
    return {m(index, 0), m(index, 1), m(index, 2), m(index, 3)};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    CheckIndex(index, 4);
    for (int row = 0; row < 4; ++row) {
        (*this)(row, index) = column[row];
    }
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    CheckIndex(index, 4);
    for (int column = 0; column < 4; ++column) {
        (*this)(index, column) = row[column];
    }
}

float Matrix4x4::determinant() const {
    return glm::determinant(ToGlm(*this));
}

// Compares exactly, unlike operator==, so a matrix that is off by one rounding error is not the
// identity here.
bool Matrix4x4::isIdentity() const {
    for (int index = 0; index < 16; ++index) {
        if (this->*kElements[index] != identity.*kElements[index]) {
            return false;
        }
    }
    return true;
}

// Reads only columns 2 and 1. LookRotation normalises forward and rebuilds the right axis itself,
// so positive scale drops out and a mirrored x column has no effect on the result.
Quaternion Matrix4x4::rotation() const {
    Vector3 forward{m02, m12, m22};
    Vector3 up{m01, m11, m21};
    return Quaternion::LookRotation(forward, up);
}

// Rotation keeps column lengths, so each length is the size of that axis's scale. Lengths lose
// signs and the determinant tells only whether an odd number of axes is mirrored: a scale of (2,
// -3, 4) reads back as (-2, 3, 4), and (-2, -3, 4) as (2, 3, 4).
Vector3 Matrix4x4::lossyScale() const {
    Vector3 scale{Vector3{m00, m10, m20}.magnitude(), Vector3{m01, m11, m21}.magnitude(),
                  Vector3{m02, m12, m22}.magnitude()};
    // A mirrored basis shows as a negative x scale.
    if (determinant() < 0.0f) {
        scale.x = -scale.x;
    }
    return scale;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 r{m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
              m20 * p.x + m21 * p.y + m22 * p.z + m23};
    // w is 1 for an affine matrix. With a Perspective matrix it is -p.z, so a point at z = -5 is
    // divided by 5.
    float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    return r / w;
}

// Agrees with MultiplyPoint when the bottom row is 0, 0, 0, 1, as in a TRS result, and saves the
// divide.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaving out column 3 keeps translation from changing a direction. Scale still applies, so a unit
// vector may come back with another length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
}

std::string Matrix4x4::ToString() const {
    std::string text;
    char line[128];
    for (int row = 0; row < 4; ++row) {
        Vector4 r = GetRow(row);
        std::snprintf(line, sizeof line, "%.5f\t%.5f\t%.5f\t%.5f\n", r.x, r.y, r.z, r.w);
        text += line;
    }
    return text;
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m) {
    glm::mat4 g = ToGlm(m);
    // Only a determinant of exactly 0 counts as singular; a nearly singular matrix is still
    // inverted and can give very large elements.
    if (glm::determinant(g) == 0.0f) {
        return zero;
    }
    return FromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m) {
    // The constructor takes columns, so handing it the rows is the whole transpose.
    return {m.GetRow(0), m.GetRow(1), m.GetRow(2), m.GetRow(3)};
}

// Same result as Translate * Rotate * Scale: a point is scaled first, then turned, then moved.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
    Matrix4x4 m = Rotate(rotation);
    // Scaling whole columns stretches along the object's own axes. Scaling rows instead would
    // stretch along the parent's axes, after the rotation.
    m.SetColumn(0, m.GetColumn(0) * scale.x);
    m.SetColumn(1, m.GetColumn(1) * scale.y);
    m.SetColumn(2, m.GetColumn(2) * scale.z);
    m.SetColumn(3, {position.x, position.y, position.z, 1.0f});
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 m = identity;
    m.m03 = offset.x;
    m.m13 = offset.y;
    m.m23 = offset.z;
    return m;
}

// Expects a unit quaternion and does not normalise it. For 90 degrees about y, q is about (0,
// 0.7071, 0, 0.7071), so yy and wy are both 1; m00 and m22 become 0, m02 is 1 and m20 is -1, which
// turns +z into +x.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float x = q.x * 2.0f;
    float y = q.y * 2.0f;
    float z = q.z * 2.0f;
    float xx = q.x * x, yy = q.y * y, zz = q.z * z;
    float xy = q.x * y, xz = q.x * z, yz = q.y * z;
    float wx = q.w * x, wy = q.w * y, wz = q.w * z;
    Matrix4x4 m;
    m.m00 = 1.0f - (yy + zz);
    m.m10 = xy + wz;
    m.m20 = xz - wy;
    m.m01 = xy - wz;
    m.m11 = 1.0f - (xx + zz);
    m.m21 = yz + wx;
    m.m02 = xz + wy;
    m.m12 = yz - wx;
    m.m22 = 1.0f - (xx + yy);
    // A default matrix is all zeros, so the corner must be set or every transformed point would
    // get w = 0.
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 m;
    m.m00 = scale.x;
    m.m11 = scale.y;
    m.m22 = scale.z;
    m.m33 = 1.0f;
    return m;
}

// zNear and zFar must differ, and aspect must not be 0. With zNear 1 and zFar 3, depth is -2, m22
// is -2 and m23 is -3: view z = -1 gives clip z -1 with w 1, and z = -3 gives 3 with w 3, so the
// divide yields -1 and 1.
Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
    float cotangent = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float depth = zNear - zFar;
    Matrix4x4 m;
    m.m00 = cotangent / aspect;
    m.m11 = cotangent;
    m.m22 = (zFar + zNear) / depth;
    m.m23 = 2.0f * zFar * zNear / depth;
    // Copies -z into w for the divide; m33 stays 0 from the default matrix.
    m.m32 = -1.0f;
    return m;
}

// Maps the box to -1..1 on each axis, so opposite bounds must differ. With left 0 and right 800,
// m00 is 0.0025 and m03 is -1: x = 0 lands on -1 and x = 800 on 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    Matrix4x4 m = identity;
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// With column vectors the right operand acts first: (lhs * rhs) * v equals lhs * (rhs * v).
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
    return FromGlm(ToGlm(lhs) * ToGlm(rhs));
}

// No divide here, so the caller gets clip-space w back. A v.w of 1 applies the translation column
// and 0 leaves it out.
Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int column = 0; column < 4; ++column) {
        if (a.GetColumn(column) != b.GetColumn(column)) {
            return false;
        }
    }
    return true;
}

}  // namespace engine

// Quaternion construction, conversion and interpolation.
#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"

namespace engine {
namespace {

// Angle in degrees wrapped into [0, 360); values that round to 360 read as 0.
float WrapDegrees(float degrees) {
    float wrapped = Mathf::Repeat(degrees, 360.0f);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Rotation from the orthonormal basis (right, up, forward) as matrix columns.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // For a unit quaternion the trace equals 4w² - 1. The branches choose a component that is not
    // small, because the others are divided by s, which is four times that component; a value near
    // zero would magnify rounding errors.
    float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    // Takes out the small length error left when the basis is not perfectly orthonormal.
    return Quaternion::Normalize(q);
}

}  // namespace

float Quaternion::operator[](int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            throw IndexOutOfRangeError("Invalid Quaternion index!");
    }
}

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            throw IndexOutOfRangeError("Invalid Quaternion index!");
    }
}

// The product applies z first, then x, then y. eulerAngles takes its formulas from this same
// order, so the two must change together.
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    float hx = ex * Mathf::Deg2Rad * 0.5f;
    float hy = ey * Mathf::Deg2Rad * 0.5f;
    float hz = ez * Mathf::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix entries below hold only for a unit quaternion.
    Quaternion q = Normalize(*this);
    // Entries of the rotation matrix R = Ry * Rx * Rz that the three angles come from.
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float r20 = 2.0f * (q.x * q.z - q.w * q.y);

    // r12 is -sin(x) in this order. Rounding can push it slightly past 1, where asin would return
    // NaN.
    float sinX = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ax = std::asin(sinX);
    float ay;
    float az;
    // Below the limit cos(x) is clearly above zero and cancels inside each atan2. As asin yields
    // only -90 to 90 degrees, the angles can differ from those given to Euler: (120, 0, 0) comes
    // back as (60, 180, 180), the same rotation.
    if (std::fabs(sinX) < 0.99999f) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Gimbal lock: z and y turn about the same axis; put it all in y.
        ay = std::atan2(-r20, r00);
        az = 0.0f;
    }
    return {WrapDegrees(ax * Mathf::Rad2Deg), WrapDegrees(ay * Mathf::Rad2Deg),
            WrapDegrees(az * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // q and -q are the same rotation; taking the one with w >= 0 keeps the angle within 0 to 180.
    // A turn of 270 degrees thus reads as 90 about the opposite axis.
    if (q.w < 0.0f) {
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // s is the sine of the half angle. With almost no rotation the axis is undefined, so a fixed
    // one is returned instead of dividing by about zero.
    if (s < 1e-6f) {
        axis = Vector3::right;
    } else {
        axis = Vector3{q.x / s, q.y / s, q.z / s};
    }
}

std::string Quaternion::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
    return text;
}

// The axis may have any length, but one that normalises to zero gives the identity.
Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    Vector3 unit = axis.normalized();
    if (unit == Vector3::zero) {
        return identity;
    }
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero) {
        return identity;
    }
    // The order sets the handedness: up (0, 1, 0) crossed with forward (0, 0, 1) gives right (1,
    // 0, 0).
    Vector3 r = Vector3::Cross(up, f);
    // A zero up vector also ends up here, since its cross product is zero.
    if (r.sqrMagnitude() < 1e-12f) {
        // up is parallel to forward: any right vector perpendicular to forward will do.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up : Vector3::forward, f);
    }
    r.Normalize();
    // Rebuilds up at a right angle to forward, so the caller's up only needs to point roughly the
    // right way. f and r are perpendicular unit vectors, so the result needs no normalising.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) {
        return identity;
    }
    float cosine = Vector3::Dot(a, b);
    // For opposite directions the cross product and 1 + cosine both vanish and give no axis, so a
    // half turn about some perpendicular axis is used. Crossing with right is avoided when a lies
    // close to it.
    if (cosine < -0.999999f) {
        Vector3 axis = Vector3::Cross(a, std::fabs(a.x) < 0.9f ? Vector3::right : Vector3::up);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
    // quaternion times 2cos(angle / 2). Normalising removes that factor without any trigonometry.
    return Normalize(Quaternion{c.x, c.y, c.z, 1.0f + cosine});
}

// Dividing the conjugate by the squared length also inverts non-unit quaternions: one of length 2
// gets an inverse of length 0.5.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    float norm = Dot(q, q);
    if (norm < Mathf::Epsilon) {
        return identity;
    }
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float length = std::sqrt(Dot(q, q));
    if (length < Mathf::Epsilon) {
        return identity;
    }
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, so the result stays within 0 to 180, and the
    // cap keeps acos in its domain.
    float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
    // acos is imprecise near 1, so rotations less than about 0.16 degrees apart read as 0, which
    // RotateTowards takes as arrived.
    return dot > 0.999999f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// t is not clamped, so values outside 0 to 1 continue past the ends.
Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion to = b;
    float cosine = Dot(a, b);
    // A negative dot product means the long way round; negating b keeps its rotation and takes the
    // shorter arc.
    if (cosine < 0.0f) {
        cosine = -cosine;
        to = {-b.x, -b.y, -b.z, -b.w};
    }
    // Here sin(theta) is close to zero and would spoil the divisions below, while over so small an
    // arc a normalised lerp is almost the same.
    if (cosine > 0.9995f) {
        return LerpUnclamped(a, to, t);
    }
    float theta = std::acos(cosine);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(
        {a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb, a.w * wa + to.w * wb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Takes the shorter way through the sign of wb. Cheaper than slerp, but the turning speed is not
// even across t.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float wa = 1.0f - t;
    float wb = t * sign;
    return Normalize(
        {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Returning the target avoids dividing by zero and snaps away the tiny difference that Angle
    // ignores.
    if (angle == 0.0f) {
        return to;
    }
    // The cap prevents overshoot: 90 degrees apart with a step of 30 gives t = 1/3, and a step of
    // 120 gives 1.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

// Applies the same matrix that Matrix4x4::Rotate builds, so keep the two in step. The rotation
// must be a unit quaternion, or the point is also distorted.
Vector3 operator*(const Quaternion& rotation, const Vector3& point) {
    float x = rotation.x * 2.0f;
    float y = rotation.y * 2.0f;
    float z = rotation.z * 2.0f;
    float xx = rotation.x * x;
    float yy = rotation.y * y;
    float zz = rotation.z * z;
    float xy = rotation.x * y;
    float xz = rotation.x * z;
    float yz = rotation.y * z;
    float wx = rotation.w * x;
    float wy = rotation.w * y;
    float wz = rotation.w * z;
    return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
            (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
            (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
}

}  // namespace engine

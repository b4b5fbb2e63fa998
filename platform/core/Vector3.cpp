// Vector3 operations that need the math library.
#include "platform/core/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"
#include "platform/core/VectorDamping.h"

namespace engine {

Vector3::Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

float Vector3::operator[](int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw IndexOutOfRangeError("Invalid Vector3 index!");
    }
}

float& Vector3::operator[](int index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw IndexOutOfRangeError("Invalid Vector3 index!");
    }
}

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::Normalize(const Vector3& v) {
    float length = v.magnitude();
    // Shared by the member Normalize() and normalized(), so the three treat short vectors alike.
    return length > 1e-5f ? v / length : zero;
}

std::string Vector3::ToString() const {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", x, y, z);
    return text;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // A near-zero vector has no direction, and dividing by this product would give a meaningless
    // cosine.
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Keeps rounding error from taking acos outside its domain.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // The cross product shows which side of the axis the turn lies on. From forward to right about
    // up it points along up, giving +90; swapping the two vectors gives -90. A zero dot product
    // counts as positive.
    float sign = Dot(axis, Cross(from, to)) >= 0.0f ? 1.0f : -1.0f;
    return angle * sign;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    // A vector this short has no usable direction to rotate, so the points are blended in a
    // straight line.
    if (lengthA < 1e-5f || lengthB < 1e-5f) {
        return LerpUnclamped(a, b, t);
    }
    Vector3 dirA = a / lengthA;
    Vector3 dirB = b / lengthB;
    // Length is blended apart from direction, so the path does not cut inwards as a straight line
    // would.
    float length = lengthA + (lengthB - lengthA) * t;
    float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    // Almost parallel directions have a cross product too short to give a reliable axis. Over so
    // small an angle a straight blend, normalised again, is close enough to the arc.
    if (angle < 1e-5f) {
        return LerpUnclamped(dirA, dirB, t).normalized() * length;
    }
    Vector3 axis = Cross(dirA, dirB);
    // The angle is known not to be tiny here, so a vanishing cross product means a half turn. The
    // helper vector is right unless dirA already lies mostly along x, in which case up is used, so
    // the new cross product cannot vanish as well.
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: turn about any axis perpendicular to a.
        axis = Cross(dirA, std::fabs(dirA.x) < 0.9f ? right : up);
    }
    // The rotation formula needs a unit axis, while the cross product's length is the sine of the
    // angle.
    axis.Normalize();
    // Rotate dirA about axis by angle * t (Rodrigues).
    float turn = angle * t;
    float c = std::cos(turn);
    float s = std::sin(turn);
    Vector3 rotated = dirA * c + Cross(axis, dirA) * s + axis * (Dot(axis, dirA) * (1.0f - c));
    // Halfway from (1, 0, 0) to (0, 3, 0) the length is 2 and the turn 45 degrees, giving about
    // (1.41, 1.41, 0).
    return rotated * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
    Vector3 delta = target - current;
    float sqrDistance = delta.sqrMagnitude();
    // The first test guards the division below; the second snaps to the target when the step would
    // reach or pass it. A negative step never snaps and moves away.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    // A vector exactly at the limit is returned untouched, with no rounding from rescaling.
    if (sqrLength > maxLength * maxLength) {
        return v / std::sqrt(sqrLength) * maxLength;
    }
    return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqrLength = onNormal.sqrMagnitude();
    // Nothing can be projected onto a vector without direction, and the division below would fail.
    if (sqrLength < Mathf::Epsilon) {
        return zero;
    }
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) scales it by 6 / 4 and gives (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // Removes the part along the normal. With a near-zero normal that part is zero, so v comes
    // back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    // As the factor is not divided by the normal's length, the normal must be a unit vector for a
    // true mirror image.
    float factor = -2.0f * Dot(normal, direction);
    return normal * factor + direction;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Uses the same template as Vector2, so both types damp alike; the velocity is updated in
    // place.
    return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                    deltaTime);
}

}  // namespace engine

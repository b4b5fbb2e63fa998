// Vector2 operations that need the math library.
#include "platform/core/Vector2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/Vector3.h"
#include "platform/core/VectorDamping.h"

namespace engine {

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

float Vector2::operator[](int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw IndexOutOfRangeError("Invalid Vector2 index!");
    }
}

// Returns a reference, so v[1] = 2 writes y in place.
float& Vector2::operator[](int index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw IndexOutOfRangeError("Invalid Vector2 index!");
    }
}

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    float length = magnitude();
    // The threshold keeps a tiny length from being used as a divisor, which would blow rounding
    // noise up into a direction.
    return length > 1e-5f ? *this / length : zero;
}

std::string Vector2::ToString() const {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", x, y);
    return text;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) {
    return (a - b).magnitude();
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // Product of the two lengths, taken with one square root instead of two.
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // Sign of the 2D cross product. From right to up it is 1, giving +90; exactly opposite vectors
    // give 0, which counts as positive, so the angle is +180.
    float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target,
                             float maxDistanceDelta) {
    Vector2 delta = target - current;
    float sqrDistance = delta.sqrMagnitude();
    // An exact match returns early because the step below divides by the distance. The sign test
    // is needed because squaring would make a negative step look like a positive one; a negative
    // step moves away from the target. From (0, 0) towards (3, 4) with a step of 1 the result is
    // (0.6, 0.8).
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Vector2 Vector2::Max(const Vector2& a, const Vector2& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    // Comparing squares avoids the square root unless the vector must be shortened. (3, 4) limited
    // to 2 becomes (1.2, 1.6).
    if (sqrLength > maxLength * maxLength) {
        return v / std::sqrt(sqrLength) * maxLength;
    }
    return v;
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    // Mirrors the direction only if the normal has unit length. Direction (1, -1) with normal (0,
    // 1) has dot -1, so the factor is 2 and the result is (1, 1).
    float factor = -2.0f * Dot(normal, direction);
    return normal * factor + direction;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The helper reads and rewrites currentVelocity, so the caller must pass the same variable on
    // each step of one motion.
    return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                    deltaTime);
}

}  // namespace engine

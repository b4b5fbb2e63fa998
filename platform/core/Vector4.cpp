// Vector4 operations that need the math library.
#include "platform/core/Vector4.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

// With w = 0 a homogeneous transform ignores translation, so the result acts as a direction; set w
// to 1 for a point.
Vector4::Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
Vector4::Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

float Vector4::operator[](int index) const {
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
            throw IndexOutOfRangeError("Invalid Vector4 index!");
    }
}

// Gives write access by index, with the same range check as the const overload.
float& Vector4::operator[](int index) {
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
            throw IndexOutOfRangeError("Invalid Vector4 index!");
    }
}

float Vector4::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector4 Vector4::normalized() const {
    float length = magnitude();
    // The length includes w, so this is not the perspective divide.
    return length > 1e-5f ? *this / length : zero;
}

Vector3 Vector4::xyz() const {
    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    return {x, y, z};
}

std::string Vector4::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
    return text;
}

float Vector4::Distance(const Vector4& a, const Vector4& b) {
    return (a - b).magnitude();
}

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) {
    // w is blended like the other components, with t held to 0..1.
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector4 Vector4::Min(const Vector4& a, const Vector4& b) {
    // Each component is chosen separately, so the result may equal neither input: (1, 5, 0, 0) and
    // (2, 3, 0, 0) give (1, 3, 0, 0).
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

Vector4 Vector4::Max(const Vector4& a, const Vector4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

}  // namespace engine

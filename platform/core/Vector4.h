// Four-component float vector (homogeneous points, matrix columns, shader values); equality
// within 1e-5 as for the other vectors.
#pragma once

#include <string>

namespace engine {

// Declarations suffice here, even for xyz(), which returns a Vector3 by value: the full type is
// needed only where it is defined or called.
struct Vector2;
struct Vector3;

// Four independent floats; no operation here gives w a special role, so its meaning is up to the
// caller.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    // Omitted z and w become 0, which makes a point built from three numbers lack the usual w = 1.
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f)
        : x(x_), y(y_), z(z_), w(w_) {}
    // w = 0 (and z = 0 from a Vector2).
    explicit Vector4(const Vector3& v);
    explicit Vector4(const Vector2& v);

    // Defined after the struct, once the type is complete.
    static const Vector4 zero;
    static const Vector4 one;

    // Component 0..3; throws IndexOutOfRangeError otherwise.
    float operator[](int index) const;
    float& operator[](int index);

    float magnitude() const;
    // Includes w, so two vectors with equal x, y and z can still differ in length.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 normalized() const;
    // Overwrites all four components, w included.
    void Normalize() { *this = normalized(); }
    Vector3 xyz() const;
    std::string ToString() const;

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    // t is used as given, so values outside 0..1 extrapolate; Lerp clamps first.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t};
    }
    // The way to multiply component by component, as operator* takes only a scalar.
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 Min(const Vector4& a, const Vector4& b);
    static Vector4 Max(const Vector4& a, const Vector4& b);
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vector4 operator*(const Vector4& a, float d) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
}
// Forwards to the overload above, so both operand orders give the same result.
constexpr Vector4 operator*(float d, const Vector4& a) {
    return a * d;
}
// Does not check d for zero.
constexpr Vector4 operator/(const Vector4& a, float d) {
    return {a.x / d, a.y / d, a.z / d, a.w / d};
}
inline Vector4& operator+=(Vector4& a, const Vector4& b) {
    return a = a + b;
}
inline Vector4& operator-=(Vector4& a, const Vector4& b) {
    return a = a - b;
}
inline Vector4& operator*=(Vector4& a, float d) {
    return a = a * d;
}
inline Vector4& operator/=(Vector4& a, float d) {
    return a = a / d;
}

// True when the difference, w included, is shorter than 1e-5. This tolerance makes equality
// unsuitable as a basis for hashing.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

}  // namespace engine

// Three-component float vector in the engine's left-handed space (x right, y up, z forward).
// Equality holds within 1e-5, and normalising a vector shorter than 1e-5 gives zero.
#pragma once

#include <string>

namespace engine {

// Vector2.h declares Vector3 in the same way, so neither header depends on the other's full
// definition.
struct Vector2;

// Plain value type with no checks on its components. Operations that need a direction test the
// length themselves, but the arithmetic operators do not.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // With z defaulting to 0, two numbers are enough to build a vector in the xy plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // z = 0.
    explicit Vector3(const Vector2& v);

    // Constants of the struct's own type can only be declared at this point; their constexpr
    // values come after the closing brace.
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    // Starting value for a running Min, as any finite vector replaces it; negativeInfinity serves
    // Max in the same way. Normalising either gives NaN, because infinity is divided by infinity.
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    // Component 0, 1 or 2; throws IndexOutOfRangeError otherwise.
    float operator[](int index) const;
    float& operator[](int index);

    float magnitude() const;
    // Needs no square root, so it suits comparisons of length; compare it with the square of the
    // limit.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const { return Normalize(*this); }
    // Calls the static overload, which is told apart from this one by its argument.
    void Normalize() { *this = Normalize(*this); }
    void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    std::string ToString() const;

    static Vector3 Normalize(const Vector3& v);
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    // Positive when the vectors are less than 90 degrees apart, zero when perpendicular, negative
    // beyond that.
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Perpendicular to both inputs, with length |a||b|sin(angle), so parallel vectors give zero.
    // Order matters: right with up gives forward, while up with right gives back.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    // Unsigned angle in degrees, 0 when either vector is (near) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees, negative when the turn from `from` to `to` is anticlockwise about axis.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Clamps t to 0..1; use LerpUnclamped to go past either end.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    // Blends the components in a straight line, so between two directions the length dips in the
    // middle: halfway from right to up is (0.5, 0.5, 0), with length about 0.71.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Spherical interpolation of direction and linear interpolation of length.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // Never passes the target with a positive step; a negative step moves away from it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                               float maxDistanceDelta);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    // Shortens v to maxLength while keeping its direction; shorter vectors are not stretched.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Part of v along onNormal, which may have any length; zero when onNormal is close to zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // What remains of v after taking out the part along planeNormal, so adding Project's result
    // gives v again, up to rounding.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Expects a unit normal. Flipping the normal's sign does not change the result, since the sign
    // enters twice.
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    // Keep currentVelocity between calls, since each call continues from the value the last one
    // stored.
    static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
// The compiler builtin gives infinity as a constant expression, without including a math header.
inline constexpr Vector3 Vector3::positiveInfinity{__builtin_huge_valf(), __builtin_huge_valf(),
                                                   __builtin_huge_valf()};
inline constexpr Vector3 Vector3::negativeInfinity{-__builtin_huge_valf(), -__builtin_huge_valf(),
                                                   -__builtin_huge_valf()};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& a) {
    return {-a.x, -a.y, -a.z};
}
// Only scalars can be multiplied with this operator; unlike Vector2, component products go through
// Scale.
constexpr Vector3 operator*(const Vector3& a, float d) {
    return {a.x * d, a.y * d, a.z * d};
}
constexpr Vector3 operator*(float d, const Vector3& a) {
    return {a.x * d, a.y * d, a.z * d};
}
// A zero divisor is not caught and gives infinity or NaN components.
constexpr Vector3 operator/(const Vector3& a, float d) {
    return {a.x / d, a.y / d, a.z / d};
}
// Builds the sum first and then assigns it, so a += a works as expected.
inline Vector3& operator+=(Vector3& a, const Vector3& b) {
    return a = a + b;
}
inline Vector3& operator-=(Vector3& a, const Vector3& b) {
    return a = a - b;
}
inline Vector3& operator*=(Vector3& a, float d) {
    return a = a * d;
}
inline Vector3& operator/=(Vector3& a, float d) {
    return a = a / d;
}

// Equal when the difference is shorter than 1e-5.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    // Compares squared lengths against 1e-5 squared. Infinite vectors do not equal themselves,
    // because infinity minus infinity is NaN and the comparison is then false.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}
// Defined as the negation, so vectors with NaN components count as different.
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

}  // namespace engine

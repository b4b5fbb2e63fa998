// Colour with float components r, g, b, a (nominally 0..1) and the engine's named colours.
#pragma once

#include <string>

#include "platform/core/Vector4.h"

namespace engine {

struct Color32;

// A default-constructed colour is fully transparent black, while the constructor called with three
// components makes an opaque one, because a_ defaults to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Bytes 0..255 to 0..1.
    Color(const Color32& c);
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }

    // Only declared here, as Color is still incomplete inside its own body and cannot be a
    // constexpr member yet; the values follow below the struct.
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // Component 0..3; throws IndexOutOfRangeError otherwise.
    float operator[](int index) const;
    float& operator[](int index);

    // The weights add up to 1, so white gives 1 and pure red 0.299. Alpha has no part in it.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const;
    std::string ToString() const;

    static Color Lerp(const Color& a, const Color& b, float t);
    // A t outside 0..1 extrapolates: from 0.2 to 0.6 at t 1.5 gives 0.2 + 0.4 * 1.5 = 0.8. Lerp
    // clamps t first and then calls this.
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// Not the pure 1, 1, 0: as bytes this is 255, 235, 4.
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Sums are not clamped, and alpha adds up too: two opaque colours give alpha 2.
constexpr Color operator+(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
constexpr Color operator-(const Color& a, const Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
constexpr Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Scales alpha along with the rest, so halving an opaque colour leaves it at alpha 0.5.
constexpr Color operator*(const Color& a, float d) {
    return {a.r * d, a.g * d, a.b * d, a.a * d};
}
constexpr Color operator*(float d, const Color& a) {
    return a * d;
}
constexpr Color operator/(const Color& a, float d) {
    return {a.r / d, a.g / d, a.b / d, a.a / d};
}

// Within the vector tolerance, as the engine compares colours.
constexpr bool operator==(const Color& a, const Color& b) {
    // With a tolerance, a == b and b == c do not guarantee a == c, so this equality does not suit
    // hashed keys.
    return Vector4{a.r, a.g, a.b, a.a} == Vector4{b.r, b.g, b.b, b.a};
}
constexpr bool operator!=(const Color& a, const Color& b) {
    return !(a == b);
}

}  // namespace engine

// Colour with one byte per component (texels, vertex colours).
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct Color;

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each component clamped to 0..1, scaled by 255 and rounded half to even; NaN gives 0.
    Color32(const Color& c);

    // Component 0..3; throws IndexOutOfRangeError otherwise.
    uint8_t operator[](int index) const;
    uint8_t& operator[](int index);
    std::string ToString() const;

    static Color32 Lerp(const Color32& a, const Color32& b, float t);
    static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t);
};

constexpr bool operator==(const Color32& a, const Color32& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
constexpr bool operator!=(const Color32& a, const Color32& b) {
    return !(a == b);
}

}  // namespace engine

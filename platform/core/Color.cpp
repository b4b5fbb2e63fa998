// Colour conversions between float and byte components, and interpolation.
#include "platform/core/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Color32.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"

namespace engine {
namespace {

// The float is clamped before scaling, so a value above 1 or an infinity never reaches the
// rounding. 0.5 becomes 127.5 and then 128; 2.0 becomes 255.
uint8_t ToByte(float component) {
    return static_cast<uint8_t>(
        Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(component) * 255.0f), 0, 255));
}

// Interpolated byte, saturated to 0..255 (unclamped t may leave the range).
uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
    // b - a is computed as int, so it can go negative when the channel falls: 200 to 100 at t 0.5
    // gives 200 - 50 = 150.
    float value = static_cast<float>(a) + static_cast<float>(b - a) * t;
    // The clamp has to come before the narrowing cast. From 200 to 100 at t 3 the value is -100,
    // which the cast alone would wrap to 156.
    return static_cast<uint8_t>(Mathf::Clamp(Mathf::ToIntSaturated(value), 0, 255));
}

}  // namespace

// Divides by a float, since integer division would turn every byte below 255 into 0. 51 gives 0.2.
Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

float Color::operator[](int index) const {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            throw IndexOutOfRangeError("Invalid Color index!");
    }
}

// Hands out a reference into this colour, so a write through it is stored unclamped.
float& Color::operator[](int index) {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            throw IndexOutOfRangeError("Invalid Color index!");
    }
}

float Color::maxColorComponent() const {
    // Alpha is left out, and a component above 1 is returned as it is.
    return std::max({r, g, b});
}

std::string Color::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
    return text;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

uint8_t Color32::operator[](int index) const {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            throw IndexOutOfRangeError("Invalid Color32 index!");
    }
}

uint8_t& Color32::operator[](int index) {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            throw IndexOutOfRangeError("Invalid Color32 index!");
    }
}

std::string Color32::ToString() const {
    char text[64];
    std::snprintf(text, sizeof text, "RGBA(%u, %u, %u, %u)", r, g, b, a);
    return text;
}

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Channels are blended directly as bytes, without a detour through Color, and alpha is blended
// like the rest.
Color32 Color32::LerpUnclamped(const Color32& a, const Color32& b, float t) {
    return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t),
            LerpByte(a.a, b.a, t)};
}

}  // namespace engine

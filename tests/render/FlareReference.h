// A scalar model of the lens flare instance record, written from the published steps apart from
// the job: the four words of element e under the per-frame record f.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/vec4.hpp>

#include "host/render/LensFlareData.h"

namespace rendertest {

// Computes the four packed words of a flare element as the expected value for the job. FlareWords
// writes the rotated size as two floats, then the colour bytes, then the offset with four 4-bit
// fields from FlareEighths. That helper rounds to eighths, so 0.3 gives 2; negative input gives 0,
// and NaN or anything above 1 gives 8.
inline uint32_t FlareEighths(float v) {
    if (v < 0.0f) {
        return 0;
    }
    float m = std::isnan(v) ? 1.0f : std::fmin(v, 1.0f);
    return static_cast<uint32_t>(std::trunc(m * 8.0f + 0.5f));
}

inline glm::uvec4 FlareWords(const KVRS::Rendering::FlarePerFrameOutData& f,
                             const KVRS::Rendering::FlareElementData& e) {
    float base = e.autoRotate == 1 ? -f.realOffset.z : 45.0f;
    float radians = (base + e.angle) * 0.017453292f;
    float sx = (e.inScale.x + (e.outScale.x - e.inScale.x) * f.inoutTerm) * f.scaleFix;
    float sy = (e.inScale.y + (e.outScale.y - e.inScale.y) * f.inoutTerm) * f.scaleFix;
    // Sine, cosine and the products are computed in double and narrowed once at the end; narrowing
    // earlier could change the last bits of the words.
    double len = std::sqrt(sx * sx + sy * sy);
    uint32_t w0 = std::bit_cast<uint32_t>(static_cast<float>(len * std::sin(double{radians})));
    uint32_t w1 = std::bit_cast<uint32_t>(static_cast<float>(len * std::cos(double{radians})));
    const uint8_t bytes[4] = {e.color.r, e.color.g, e.color.b, e.color.a};
    uint32_t w2 = 0;
    for (int c = 0; c < 4; ++c) {
        // The trip through 0 to 1 can land just below the integer, so a half is added before
        // truncating.
        float channel = static_cast<float>(bytes[c]) / 255.0f * 255.0f;
        w2 |= static_cast<uint32_t>(std::trunc(double{channel} + 0.5)) << (8 * c);
    }
    double field = std::trunc(double{(e.offset * 0.25f + 0.5f) * 65535.0f} + 0.5);
    // The clamp comes before the cast, which is undefined for values out of range. An offset of 0
    // gives 32767.5 + 0.5 = 32768.
    uint32_t offset = std::isnan(field) || field < 0.0 ? 0u
                      : field > 65535.0                ? 65535u
                                                       : static_cast<uint32_t>(field);
    uint32_t w3 = offset | FlareEighths(e.uvMaxMin.y) << 16 | FlareEighths(e.uvMaxMin.x) << 20 |
                  FlareEighths(e.uvMaxMin.w - e.uvMaxMin.y) << 24 |
                  FlareEighths(e.uvMaxMin.z - e.uvMaxMin.x) << 28;
    return {w0, w1, w2, w3};
}

}  // namespace rendertest

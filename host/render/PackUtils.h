// The packed 32-bit words that the render runtime's kernels hand to shaders and to its
// hot-update half: normalised-integer fields, colours, 16-bit pairs, bit fields, a float spread
// over four bytes and the tangent frame as a quaternion. Every bit position is binding.
//
// Common rules: a field of n bits has mask NOT(~0 << (n mod 32)), so n = 0 and n = 32 give 0;
// shift counts are taken modulo 32. Rounding multiplies in float, adds 0.5 in double and
// truncates toward zero through a 64-bit integer, keeping its low 32 bits (NaN, infinities and
// values beyond the 64-bit range give 0). Inputs are not clamped: an out-of-range value spills
// into the neighbouring field.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Color.h"
#include "platform/core/Color32.h"

namespace KVRS::Rendering {

class PackUtils {
public:
    // i / mask, at most 1.
    static float PackInt(uint32_t i, uint32_t numBits);
    static uint32_t UnpackInt(float f, uint32_t numBits);
    static uint32_t PackFloatToUInt(float src, uint32_t offset, uint32_t numBits);
    static float UnpackUIntToFloat(uint32_t src, uint32_t offset, uint32_t numBits);
    static uint32_t BitFieldExtract(uint32_t data, uint32_t offset, uint32_t numBits);
    // Inserts value into the field (offset, numBits) of data.
    static uint32_t BitFieldExtract(uint32_t data, int32_t offset, int32_t numBits, uint32_t value);
    // x in the lowest byte.
    static uint32_t PackFloat4ToUInt(const glm::vec4& src);
    // r in the lowest byte.
    static uint32_t PackColorToUInt(const engine::Color& src);
    // x in the low 16 bits.
    static uint32_t PackFloat2ToUInt(const glm::vec2& src);
    // x in the high 16 bits.
    static int32_t Pack1616To32(const glm::ivec2& data);
    // r is the most significant base-256 digit.
    static float RGBA32ToFloat(const engine::Color32& col);
    static engine::Color32 FloatToRGBA32(float val);
    // Tangent frame (t.w: handedness) as a unit quaternion (x, y, z, w) whose w carries the sign
    // of t.w.
    static glm::vec4 PackQuat(const glm::vec4& t, const glm::vec3& n);
    static void UnpackQuat(const glm::vec4& q, glm::vec3& t, glm::vec3& b, glm::vec3& n);
};

}  // namespace KVRS::Rendering

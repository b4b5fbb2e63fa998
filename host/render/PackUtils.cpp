// PackUtils: field masks, the shared rounding and the tangent-frame quaternion.
#include "host/render/PackUtils.h"

#include <cmath>
#include <glm/ext/quaternion_float.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "host/render/OrderedMath.h"

namespace KVRS::Rendering {
namespace {

// Masking the count keeps the shift defined, as C++ leaves a shift by 32 undefined. Eight bits
// give NOT 0xFFFFFF00 = 0xFF.
constexpr uint32_t Mask(uint32_t numBits) {
    return ~(~0u << (numBits & 31u));
}

// Multiplied in float by the caller, 0.5 added in double, truncated through 64 bits.
uint32_t Rnd(float product) {
    double value = static_cast<double>(product) + 0.5;
    // Written as a negated range test so that NaN fails it as well; converting such a value to an
    // integer would be undefined.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        return 0;
    }
    // Going through the signed type lets negatives wrap: a product of -255 becomes -254.5,
    // truncates to -254 and yields 0xFFFFFF02.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// The largest float below 1 (0x3F7FFFFF).
constexpr float kBelowOne = 0.99999994f;

// Smallest normal float, negative: a w that is zero cannot carry the handedness.
constexpr float kNegativeTinyW = -1.17549435e-38f;

uint8_t Digit(float v) {
    return v > 255.0f ? 255 : static_cast<uint8_t>(v);
}

}  // namespace

float PackUtils::PackInt(uint32_t i, uint32_t numBits) {
    // Multiplies by the reciprocal instead of dividing, which can differ in the last bit from i /
    // mask.
    float value = (1.0f / static_cast<float>(Mask(numBits))) * static_cast<float>(i);
    return value > 1.0f ? 1.0f : value;
}

uint32_t PackUtils::UnpackInt(float f, uint32_t numBits) {
    return Rnd(static_cast<float>(Mask(numBits)) * f);
}

uint32_t PackUtils::PackFloatToUInt(float src, uint32_t offset, uint32_t numBits) {
    // For src 0.5, offset 8 and 8 bits, 127.5 rounds to 128 and the result is 0x8000.
    return Rnd(static_cast<float>(Mask(numBits)) * src) << (offset & 31u);
}

float PackUtils::UnpackUIntToFloat(uint32_t src, uint32_t offset, uint32_t numBits) {
    uint32_t mask = Mask(numBits);
    return static_cast<float>((src >> (offset & 31u)) & mask) * (1.0f / static_cast<float>(mask));
}

uint32_t PackUtils::BitFieldExtract(uint32_t data, uint32_t offset, uint32_t numBits) {
    return (data >> (offset & 31u)) & Mask(numBits);
}

uint32_t PackUtils::BitFieldExtract(uint32_t data, int32_t offset, int32_t numBits,
                                    uint32_t value) {
    uint32_t shift = static_cast<uint32_t>(offset) & 31u;
    uint32_t m = Mask(static_cast<uint32_t>(numBits)) << shift;
    // Clears the field, then ORs in the value cut to the field's width: 0x12 put at offset 8, 8
    // bits, into 0xFFFFFFFF gives 0xFFFF12FF.
    return (data & ~m) | ((value << shift) & m);
}

uint32_t PackUtils::PackFloat4ToUInt(const glm::vec4& src) {
    // The bytes are ORed unmasked: x = 2 rounds to 510 = 0x1FE, whose bit 8 lands in y's byte.
    return Rnd(src.x * 255.0f) | Rnd(src.y * 255.0f) << 8 | Rnd(src.z * 255.0f) << 16 |
           Rnd(src.w * 255.0f) << 24;
}

uint32_t PackUtils::PackColorToUInt(const engine::Color& src) {
    return PackFloat4ToUInt({src.r, src.g, src.b, src.a});
}

uint32_t PackUtils::PackFloat2ToUInt(const glm::vec2& src) {
    return Rnd(src.x * 65535.0f) | Rnd(src.y * 65535.0f) << 16;
}

int32_t PackUtils::Pack1616To32(const glm::ivec2& data) {
    uint32_t x = static_cast<uint32_t>(data.x);
    uint32_t y = static_cast<uint32_t>(data.y);
    // y is masked because a negative one would set x's half: (1, -1) gives 0x0001FFFF. The high
    // bits of x fall out in the shift.
    return static_cast<int32_t>((x << 16) | (y & 0xFFFFu));
}

float PackUtils::RGBA32ToFloat(const engine::Color32& col) {
    // A float keeps 24 significant bits, so the low digits can be rounded away; four bytes of 255
    // sum to exactly 1.
    return ((col.r * 0x1p-8f + col.g * 0x1p-16f) + col.b * 0x1p-24f) + col.a * 0x1p-32f;
}

engine::Color32 PackUtils::FloatToRGBA32(float val) {
    // NaN is neither negative nor a fraction: it gives the zero digits, like a negative value.
    float v = val >= 0.0f ? (val < kBelowOne ? val : kBelowOne) * 256.0f : 0.0f;
    // Each step takes the integer part as a digit and scales the remainder by 256, which is exact
    // in float. An input of 1 is first capped just below 1 and gives 255, 255, 255, 0.
    float r = std::floor(v);
    v = (v - r) * 256.0f;
    float g = std::floor(v);
    v = (v - g) * 256.0f;
    float b = std::floor(v);
    v = (v - b) * 256.0f;
    float a = std::floor(v);
    return {Digit(r), Digit(g), Digit(b), Digit(a)};
}

glm::vec4 PackUtils::PackQuat(const glm::vec4& t, const glm::vec3& n) {
    glm::vec3 tangent(t);
    // Removes the part of the tangent along n. This needs a unit n, and a tangent not parallel to
    // it, or the length below is zero.
    tangent = tangent - n * ordered::Dot(tangent, n);
    tangent = tangent * (1.0f / ordered::Length(tangent));
    glm::vec3 b = ordered::Cross(n, tangent);
    b = b * (1.0f / ordered::Length(b));
    // glm takes columns, so tangent, bitangent and normal become the matrix rows, the layout
    // UnpackQuat reads back.
    glm::mat3 rows(glm::vec3(tangent.x, b.x, n.x), glm::vec3(tangent.y, b.y, n.y),
                   glm::vec3(tangent.z, b.z, n.z));
    glm::quat rotation = glm::quat_cast(rows);
    glm::vec4 q(rotation.x, rotation.y, rotation.z, rotation.w);
    // q and -q are the same rotation, which leaves the sign of w free to carry the handedness.
    if (t.w * q.w < 0.0f) {
        q = -q;
    }
    // A w of zero has no sign to test: keep a mirrored frame mirrored for the decoder.
    if (t.w < 0.0f && q.w == 0.0f) {
        // Negative zero would not do, since UnpackQuat tests w < 0.
        q.w = kNegativeTinyW;
    }
    return q;
}

void PackUtils::UnpackQuat(const glm::vec4& q, glm::vec3& t, glm::vec3& b, glm::vec3& n) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    t = {1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y - 2.0f * w * z,
         2.0f * x * z + 2.0f * w * y};
    // The rotation gives cross(n, t), and a negative w mirrors it: (0, 0, 0, -1) decodes to t (1,
    // 0, 0), b (0, -1, 0), n (0, 0, 1).
    b = glm::vec3(2.0f * x * y + 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z,
                  2.0f * y * z - 2.0f * w * x) *
        (w < 0.0f ? -1.0f : 1.0f);
    n = {2.0f * x * z - 2.0f * w * y, 2.0f * y * z + 2.0f * w * x,
         1.0f - 2.0f * x * x - 2.0f * y * y};
}

}  // namespace KVRS::Rendering

// The 2 x 2 texel block of a shadow chunk and a block pair (per-texel maximum and minimum).
// Texels are unsigned 16-bit shadow depths.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>

namespace KVRS::Rendering {

// Fields in texel order: leftDown (X, Y), leftUp (X, Y + 1), rightDown (X + 1, Y),
// rightUp (X + 1, Y + 1); the indexer takes 0 .. 3 in that order.
struct Block2X2 {
    uint16_t leftDown = 0;
    uint16_t leftUp = 0;
    uint16_t rightDown = 0;
    uint16_t rightUp = 0;

    static constexpr Block2X2 zero() { return {}; }

    // Indices outside 0 .. 3 are the caller's error: with container safety on they raise the
    // index-out-of-range error, otherwise they are taken modulo 4.
    uint16_t operator[](int32_t index) const;
    uint16_t& operator[](int32_t index);

    friend bool operator==(const Block2X2&, const Block2X2&) = default;
    // One comparison per field, in field order.
    friend glm::bvec4 operator>(const Block2X2& a, const Block2X2& b);
    friend glm::bvec4 operator<(const Block2X2& a, const Block2X2& b);

    static Block2X2 Min(const Block2X2& a, const Block2X2& b);
    static Block2X2 Max(const Block2X2& a, const Block2X2& b);

    // h = leftDown, then h = h * 397 ^ field for the other three, wrapping in 32 bits.
    int32_t GetHashCode() const;
};

struct Block2X2MinMax {
    Block2X2 blockMax;
    Block2X2 blockMin;

    Block2X2MinMax() = default;
    Block2X2MinMax(const Block2X2& block2X2BlockMax, const Block2X2& block2X2BlockMin)
        : blockMax(block2X2BlockMax), blockMin(block2X2BlockMin) {}

    friend bool operator==(const Block2X2MinMax&, const Block2X2MinMax&) = default;
    // hash(blockMax) * 397 ^ hash(blockMin), wrapping in 32 bits.
    int32_t GetHashCode() const;
};

static_assert(sizeof(Block2X2) == 8);
static_assert(sizeof(Block2X2MinMax) == 16);

}  // namespace KVRS::Rendering

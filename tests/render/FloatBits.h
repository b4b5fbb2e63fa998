// Bit-level float helpers for the render tests: exact comparison shows a changed rounding or
// order of operations that a tolerance would hide.
#pragma once

#include <bit>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace rendertest {

inline uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
inline float FromBits(uint32_t u) {
    return std::bit_cast<float>(u);
}

template <typename Vec>
bool SameBits(const Vec& a, const Vec& b) {
    for (typename Vec::length_type i = 0; i < Vec::length(); ++i) {
        if (Bits(a[i]) != Bits(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace rendertest

// A set of object layers as a 32-bit mask, the engine's value for layer filters. In scripts it is
// the runtime's LayerMask value; a plain number is read as the mask too.
#pragma once

#include <cstdint>

namespace engine {

struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int32_t mask) : value(mask) {}
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine

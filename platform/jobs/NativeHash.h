// Hashes of the plain keys of native hash maps: integers and integer 2-vectors (grid cells).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <type_traits>

namespace engine {

// The 64-bit finaliser of SplitMix64: every input bit reaches every output bit.
constexpr uint32_t MixHash(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return static_cast<uint32_t>(x);
}

template <class K>
struct NativeHash {
    uint32_t operator()(const K& key) const {
        if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
            return MixHash(static_cast<uint64_t>(key));
        } else {
            return MixHash(static_cast<uint64_t>(std::hash<K>{}(key)));
        }
    }
};

template <>
struct NativeHash<glm::ivec2> {
    uint32_t operator()(const glm::ivec2& key) const {
        return MixHash((static_cast<uint64_t>(static_cast<uint32_t>(key.x)) << 32) |
                       static_cast<uint32_t>(key.y));
    }
};

}  // namespace engine

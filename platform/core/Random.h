// The engine's random source: one process-wide generator on the main thread. Tests seed it
// (InitState) so that a random choice is the same in every run.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // Restarts the sequence from the seed.
    static void InitState(uint32_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
};

}  // namespace engine

// The engine's random source: one process-wide generator on the main thread. Tests seed it
// (InitState) so that a random choice is the same in every run.
#pragma once

#include <cstdint>

#include "platform/core/Vector3.h"

namespace engine {

class Random {
public:
    // Restarts the sequence from the seed.
    static void InitState(uint32_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // A float in [minInclusive, maxInclusive]; the bounds may come in either order (a reversed
    // range gives a value between them), and equal bounds give that bound.
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float value();
    // A point on the unit sphere, every direction alike.
    static Vector3 onUnitSphere();
};

}  // namespace engine

// How a light takes part in baked lighting (the engine's numbering): its bake kind, the mixed
// mode of a mixed light, and the five-field output that a lighting-set switch writes whole.
#pragma once

#include <cstdint>

namespace engine {

enum class LightmapBakeType : int32_t { Mixed = 1, Baked = 2, Realtime = 4 };
enum class MixedLightingMode : int32_t { IndirectOnly = 0, Subtractive = 1, Shadowmask = 2 };

struct LightBakingOutput {
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
    MixedLightingMode mixedLightingMode = MixedLightingMode::IndirectOnly;
    bool isBaked = false;

    bool operator==(const LightBakingOutput&) const = default;
};

}  // namespace engine

// The scene's lightmaps: one entry per lightmap index, each a colour map with its direction and
// shadow-mask maps (any of them may be missing). The set is replaced whole; renderers and
// terrains name an entry by their lightmap index.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Texture2D.h"

namespace engine {

struct LightmapData {
    Handle<Texture2D> lightmapColor;
    Handle<Texture2D> lightmapDir;
    Handle<Texture2D> shadowMask;
};

class LightmapSettings {
public:
    LightmapSettings() = delete;

    static const std::vector<LightmapData>& lightmaps();
    static void set_lightmaps(std::vector<LightmapData> lightmaps);
    // Empties the set (tests).
    static void Reset();
};

}  // namespace engine

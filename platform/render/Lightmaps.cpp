/*
 * Holds the one shared lightmap list in a function-local static; readers get a reference to it, so
 * a later set or Reset invalidates the elements they hold.
 */
#include "platform/render/Lightmaps.h"

namespace engine {
namespace {

std::vector<LightmapData>& Installed() {
    static std::vector<LightmapData> lightmaps;
    return lightmaps;
}

}  // namespace

const std::vector<LightmapData>& LightmapSettings::lightmaps() {
    return Installed();
}

void LightmapSettings::set_lightmaps(std::vector<LightmapData> lightmaps) {
    Installed() = std::move(lightmaps);
}

void LightmapSettings::Reset() {
    Installed().clear();
}

}  // namespace engine

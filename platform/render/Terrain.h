// The terrain component, reduced to what baked lighting sets on it: the lightmap it samples and
// where its texels lie in that map. It is not a renderer; the pipeline draws it by other means.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Vector4.h"

namespace engine {

class Terrain : public Component {
public:
    static constexpr const char* kTypeName = "Terrain";
    static void Register();

    int32_t lightmapIndex = -1;  // -1: no lightmap
    Vector4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
};

}  // namespace engine

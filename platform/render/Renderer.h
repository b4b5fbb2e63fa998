// A renderer of a scene object, reduced to what its users read and write so far: the baked
// light-map it samples and where in that map its texels lie.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector4.h"

namespace engine {

class Renderer : public Component {
public:
    int lightmapIndex = -1;  // -1: no light map
    Vector4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
};

}  // namespace engine

// The render-pipeline data of a camera, reduced to what its users set so far: the layer mask
// that picks the post-processing volumes affecting the camera.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace engine {

class CameraRenderData : public Component {
public:
    int32_t volumeLayerMask = 1;  // the "Default" layer
};

}  // namespace engine

// An extension of a virtual camera: a component on the camera's object that the camera calls
// after each stage of its pipeline with that stage's state.
#pragma once

#include "platform/core/Component.h"
#include "platform/middleware/vcam/CameraState.h"

namespace middleware::vcam {

class VirtualCameraBase;

class VirtualCameraExtension : public engine::Component {
public:
    // `deltaTime` is the step the brain updates the camera with.
    virtual void PostPipelineStageCallback(VirtualCameraBase& camera, Stage stage,
                                           CameraState& state, float deltaTime) = 0;
};

}  // namespace middleware::vcam

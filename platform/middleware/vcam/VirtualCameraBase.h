// Base of every virtual camera: a component with a priority whose pipeline builds a camera state
// each frame. The camera brain films through the enabled one of highest priority.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/middleware/vcam/CameraState.h"

namespace middleware::vcam {

class VirtualCameraBase : public engine::Component {
public:
    VirtualCameraBase();
    ~VirtualCameraBase() override;

    // Higher wins; of equal priorities the camera enabled last wins.
    int priority = 10;

    // Builds this frame's state (the brain calls it for the cameras it films through).
    virtual void UpdateCameraState(float deltaTime) = 0;
    // The state of the last update.
    const CameraState& state() const { return state_; }

    // Every enabled virtual camera on an active object, in the order they were enabled.
    static const std::vector<VirtualCameraBase*>& enabledCameras();

    void OnEnable() override;
    void OnDisable() override;

protected:
    CameraState state_;
};

}  // namespace middleware::vcam

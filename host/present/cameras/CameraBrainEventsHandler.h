// Relay of the camera brain's changes to the scripts: a blend started, a cut, and the end of a
// blend. It sleeps (disabled) until the brain activates a camera or cuts, watches the brain each
// frame while it blends, reports the end once and sleeps again.
#pragma once

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Component.h"
#include "platform/middleware/vcam/CameraBrain.h"

class CameraBrainEventsHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraBrainEventsHandler";

    // Registers the component type; start-up code calls it.
    static void Register();

    // Each takes a virtual camera (possibly none).
    callbacks::System_Action_middleware_vcam_VirtualCameraBase OnBlendStarted;
    callbacks::System_Action_middleware_vcam_VirtualCameraBase OnBlendFinished;
    callbacks::System_Action_middleware_vcam_VirtualCameraBase OnCutFinished;

    engine::Handle<middleware::vcam::CameraBrain> _cameraBrain;

    void OnCameraActivated(middleware::vcam::VirtualCameraBase* now,
                           middleware::vcam::VirtualCameraBase* previous);
    void OnCameraCutted(middleware::vcam::CameraBrain* brain);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

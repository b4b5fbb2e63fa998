// The camera brain: a component on a real camera's object that films through the live virtual
// camera (the enabled one of highest priority; of equal priorities the one enabled last). A
// change of the live camera blends from what the brain showed over `defaultBlendTime` seconds of
// scaled time, eased in and out (0 is a cut; so is the first camera, with nothing to blend from),
// and raises "camera activated" (new, previous) and then, for a cut, "camera cut" (the brain).
// The brain's step runs in the "LateUpdate" phase after the components' late updates
// (InstallCameraBrainStep) and writes the final pose and field of view to the camera on its
// object. Losing every virtual camera raises nothing and leaves the camera where it is.
#pragma once

#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/middleware/vcam/CameraState.h"
#include "platform/middleware/vcam/VirtualCameraBase.h"

namespace middleware::vcam {

class CameraBrain : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraBrain";

    CameraBrain();
    ~CameraBrain() override;

    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    // Seconds of a blend between two virtual cameras; 0 cuts.
    float defaultBlendTime = 2.0f;

    // (new camera, previous camera); either may be null.
    engine::Event<void(VirtualCameraBase*, VirtualCameraBase*)> cameraActivatedEvent;
    engine::Event<void(CameraBrain*)> cameraCutEvent;

    bool isBlending() const { return blending_; }
    // The live virtual camera, or null.
    VirtualCameraBase* activeVirtualCamera() const { return active_.get(); }
    // What the brain showed last.
    const CameraState& output() const { return output_; }

    // One step of this brain.
    void ManualUpdate(float deltaTime);
    // The brain step: every enabled brain, in enable order.
    static void StepAll(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    // Fields: defaultBlendTime (number, not negative), optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    static VirtualCameraBase* PickLive();
    void Write(const CameraState& state);

    engine::Handle<VirtualCameraBase> active_;
    bool blending_ = false;
    float blend_elapsed_ = 0.0f;
    float blend_time_ = 0.0f;
    CameraState blend_from_;
    CameraState output_;
};

// Puts the brain step (`StepAll` with the frame's scaled delta) into the frame loop's
// "LateUpdate" phase right after the components' late updates, once. Throws
// InvalidOperationError when the loop has no such system.
void InstallCameraBrainStep();

}  // namespace middleware::vcam

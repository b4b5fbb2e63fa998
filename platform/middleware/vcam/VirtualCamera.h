// The virtual camera: its pipeline takes the raw pose from its transform and the field of view
// from its lens, runs the four stages (body, aim, noise, finalise; the stand-in's stages add
// nothing themselves) and after each calls the enabled extensions on its object in component
// order.
#pragma once

#include "platform/middleware/vcam/VirtualCameraBase.h"

namespace middleware::vcam {

class VirtualCamera : public VirtualCameraBase {
public:
    static constexpr const char* kTypeName = "VirtualCamera";

    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    // The lens's vertical field of view in degrees.
    float fieldOfView = 60.0f;

    void UpdateCameraState(float deltaTime) override;

    // Fields: priority (integer), fieldOfView (number), each optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace middleware::vcam

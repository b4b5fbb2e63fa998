// What a virtual camera's pipeline builds each frame: the raw pose from its transform, the
// corrections that its stages and extensions add, and the field of view.
#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace middleware::vcam {

// The pipeline's stages, in order (ours); extensions are called after each one.
enum class Stage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };
inline constexpr int kStageCount = 4;

struct CameraState {
    engine::Vector3 rawPosition;
    engine::Quaternion rawOrientation = engine::Quaternion::identity;
    // Added to the raw position.
    engine::Vector3 positionCorrection;
    // Applied after the raw orientation (raw × correction).
    engine::Quaternion orientationCorrection = engine::Quaternion::identity;
    // Vertical angle in degrees.
    float fieldOfView = 60.0f;

    engine::Vector3 finalPosition() const { return rawPosition + positionCorrection; }
    engine::Quaternion finalOrientation() const { return rawOrientation * orientationCorrection; }
};

}  // namespace middleware::vcam

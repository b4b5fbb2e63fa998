// The camera-shake extension of a virtual camera: seven oscillating channels (position x, y, z,
// pitch, yaw, roll in degrees, field of view) whose values it adds to the camera state after
// each stage of the camera's pipeline. A shake clip sets the channels every frame and clears them
// when it stops playing.
#pragma once

#include "platform/middleware/vcam/VirtualCameraExtension.h"

namespace Tamber::Gameplay::Tools {

struct TimelineShakeData;

class CameraCustomShake : public middleware::vcam::VirtualCameraExtension {
public:
    static constexpr const char* kTypeName = "CameraCustomShake";

    // Registers the component type; start-up code calls it.
    static void Register();

    // One channel: legs of 1 / freq seconds that move between the extremes.
    class ValueShake {
    public:
        float max = 0.0f;
        float min = 0.0f;
        float freq = 0.0f;  // legs per second
        bool random = false;
        float intensity = 1.0f;
        float lastValue = 0.0f;    // unscaled
        float lastSetTime = 0.0f;  // seconds into the current leg
        float nextValue = 0.0f;
        bool moveSign = false;  // true: the current leg moves towards max

        bool isActive() const { return max != min && freq != 0.0f; }
        float GetValue(float deltaTime);
        void SetStrength(float strength, float fraq, float fade, bool random);
        void Clear();
        float GetMinMaxValue(bool moveSign) const;
    };

    // Take the time step from BeginTime rather than from the frame.
    bool isTimelineModel = false;
    float timelineLastTime = -1.0f;
    float timelineSetTime = 0.0f;

    ValueShake xShake, yShake, zShake;
    ValueShake pitchShake, yawShake, rollShake;
    ValueShake fovShake;

    void BeginTime(float beginTime);
    void Set(const TimelineShakeData& data);
    void Clear();
    float GetDeltaTime() const;

    void PostPipelineStageCallback(middleware::vcam::VirtualCameraBase& camera,
                                   middleware::vcam::Stage stage,
                                   middleware::vcam::CameraState& state, float deltaTime) override;
};

}  // namespace Tamber::Gameplay::Tools

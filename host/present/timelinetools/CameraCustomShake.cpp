/*
 * Turns a strength and a rate per channel into a camera offset that swings between two extremes.
 * Set loads the channels' settings; the pipeline callback then works out one time step, advances
 * the active channels by it and adds the results to the camera state. A channel keeps its phase
 * between calls, so Set may run every frame without restarting the swing. BeginTime switches the
 * step to timeline time until Clear switches it back.
 */
#include "host/present/timelinetools/CameraCustomShake.h"

#include <cmath>

#include "host/present/timelinetools/TimelineShakeData.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace Tamber::Gameplay::Tools {

using engine::Mathf;

void CameraCustomShake::Register() {
    engine::ComponentRegistry::Register<CameraCustomShake>(kTypeName);
}

float CameraCustomShake::ValueShake::GetValue(float deltaTime) {
    if (!isActive()) {
        return 0.0f;
    }
    if (deltaTime <= 0.0f) {
        return lastValue;
    }
    const float leg = 1.0f / freq;
    const float t = lastSetTime + deltaTime;
    // Kept as a float: a long step over short legs gives a count no integer holds.
    const float n = std::floor(t / leg);
    float value;
    // Still inside the leg: move towards nextValue by the share of the remaining time that has
    // passed. With freq 2 a leg lasts 0.5 s, so from lastSetTime 0.1 a step of 0.1 covers 0.1 /
    // 0.4, a quarter of the gap.
    if (n < 1.0f) {
        value = lastValue + Mathf::Clamp01((t - lastSetTime) / (leg - lastSetTime)) *
                                (nextValue - lastValue);
        lastSetTime = t;
    } else {
        // An odd count of finished legs reverses the direction, an even one keeps it. At freq 2, a
        // step of 0.2 from lastSetTime 0.4 gives t = 0.6 and n = 1, leaving 0.1 s in the new leg;
        // moving from -1 to 1, the value is -1 + 2 * 0.2 = -0.6.
        const bool flip = std::fmod(n, 2.0f) != 0.0f;
        lastSetTime = t - leg * n;
        moveSign = moveSign != flip;
        const float from = GetMinMaxValue(!moveSign);
        const float to = GetMinMaxValue(moveSign);
        nextValue = to;
        value = from + (to - from) * Mathf::Clamp01(lastSetTime / leg);
    }
    // Stored before intensity is applied, so a changing fade does not distort the next
    // interpolation.
    lastValue = value;
    return value * intensity;
}

void CameraCustomShake::ValueShake::SetStrength(float strength, float fraq, float fade,
                                                bool random) {
    freq = fraq;
    // Taking the absolute value keeps min below max for a negative strength; a strength of zero
    // makes them equal, which turns the channel off.
    max = std::fabs(strength);
    min = -std::fabs(strength);
    this->random = random;
    intensity = Mathf::Clamp01(fade);
}

void CameraCustomShake::ValueShake::Clear() {
    freq = 0.0f;
    max = 0.0f;
    min = 0.0f;
    intensity = 0.0f;
    lastValue = 0.0f;
}

// A random extreme stays on its own side of zero, so successive legs still swing back and forth.
float CameraCustomShake::ValueShake::GetMinMaxValue(bool side) const {
    if (side) {
        return random ? engine::Random::Range(0.0f, max) : max;
    }
    return random ? engine::Random::Range(min, 0.0f) : min;
}

void CameraCustomShake::BeginTime(float beginTime) {
    isTimelineModel = true;
    timelineSetTime = beginTime;
}

void CameraCustomShake::Set(const TimelineShakeData& data) {
    // The position channels share one strength and rate; their random extremes are what makes x, y
    // and z move differently.
    xShake.SetStrength(data.strength, data.vibrato, data.fadeValue, true);
    yShake.SetStrength(data.strength, data.vibrato, data.fadeValue, true);
    zShake.SetStrength(data.strength, data.vibrato, data.fadeValue, true);
    pitchShake.SetStrength(data.pitchStrength, data.pitchVibrato, data.fadeValue, data.pitchRandom);
    yawShake.SetStrength(data.yawStrength, data.yawVibarto, data.fadeValue, data.yawRandom);
    rollShake.SetStrength(data.rollStrength, data.rollVibarto, data.fadeValue, data.rollRandom);
    fovShake.SetStrength(data.fovStrength, data.fovVibarto, data.fadeValue, data.fovRandom);
}

void CameraCustomShake::Clear() {
    isTimelineModel = false;
    for (ValueShake* channel :
         {&xShake, &yShake, &zShake, &pitchShake, &yawShake, &rollShake, &fovShake}) {
        channel->Clear();
    }
}

float CameraCustomShake::GetDeltaTime() const {
    return isTimelineModel ? timelineSetTime - timelineLastTime : engine::Time::deltaTime();
}

void CameraCustomShake::PostPipelineStageCallback(middleware::vcam::VirtualCameraBase& camera,
                                                  middleware::vcam::Stage stage,
                                                  middleware::vcam::CameraState& state,
                                                  float deltaTime) {
    (void)camera;
    (void)stage;      // every stage adds the shake
    (void)deltaTime;  // the step is the shake's own
    const float step = GetDeltaTime();
    if (xShake.isActive() || yShake.isActive() || zShake.isActive()) {
        // One after another: the channels draw from the shared random source in this order.
        const float x = xShake.GetValue(step);
        const float y = yShake.GetValue(step);
        const float z = zShake.GetValue(step);
        state.positionCorrection += engine::Vector3(x, y, z);
    }
    if (pitchShake.isActive() || yawShake.isActive() || rollShake.isActive()) {
        const float pitch = pitchShake.GetValue(step);
        const float yaw = yawShake.GetValue(step);
        const float roll = rollShake.GetValue(step);
        // Multiplied on the right, so the shake turns within the correction already present.
        state.orientationCorrection =
            state.orientationCorrection * engine::Quaternion::Euler(pitch, yaw, roll);
    }
    if (fovShake.isActive()) {
        state.fieldOfView += fovShake.GetValue(step);
    }
    // Marks the timeline time as used: another callback before the next BeginTime gets a step of
    // zero and does not advance the legs.
    timelineLastTime = timelineSetTime;
}

}  // namespace Tamber::Gameplay::Tools

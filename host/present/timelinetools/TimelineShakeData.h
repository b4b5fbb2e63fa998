// One frame's shake settings, converted from a shake clip's authored values.
#pragma once

namespace Tamber::Gameplay::Tools {

class DoShakeAsset;

struct TimelineShakeData {
    static constexpr float FREQ_SCALE = 10.0f;
    static constexpr float STRENGTH_SCALE = 10.0f;

    float strength = 0.0f;
    float vibrato = 0.0f;
    bool random = false;
    float pitchStrength = 0.0f;
    float pitchVibrato = 0.0f;
    bool pitchRandom = false;
    float yawStrength = 0.0f;
    float yawVibarto = 0.0f;
    bool yawRandom = false;
    float rollStrength = 0.0f;
    float rollVibarto = 0.0f;
    bool rollRandom = false;
    float fovStrength = 0.0f;
    float fovVibarto = 0.0f;
    bool fovRandom = false;
    float fadeValue = 0.0f;

    // Every strength over STRENGTH_SCALE and every vibrato over FREQ_SCALE; the rotation and
    // field-of-view random flags copied, `random` false, `fadeValue` 0.
    static TimelineShakeData CopyFrom(const DoShakeAsset& asset);
};

}  // namespace Tamber::Gameplay::Tools

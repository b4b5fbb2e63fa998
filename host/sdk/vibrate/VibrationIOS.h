// The iOS back end of vibration: every operation does nothing and vibration is not supported.
// Not used on Android.
#pragma once

#include <vector>

class VibrationIOS {
public:
    VibrationIOS() = delete;
    static void Init() {}
    static bool IsSupport() { return false; }
    static void Cancel() {}
    static void VibrateOneshot(float, float, float) {}
    static void VibrateWaveform(const std::vector<float>&, const std::vector<float>&,
                                const std::vector<float>&) {}
};

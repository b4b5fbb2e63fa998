// The static bridge to the vibration library com.dr.vibrate.VibrateTool. Its handles (the
// player class, the current activity, the library class) are taken on first use; a failed
// first use takes nothing and the next use tries again. Failures of the library calls reach
// the caller. Main thread.
#pragma once

#include <cstdint>
#include <vector>

class VibrateAndroid {
public:
    VibrateAndroid() = delete;

    static void Init();
    static bool IsSupport();
    static void Cancel();
    static void VibrateOneshot(int64_t milliseconds, int32_t amplitude);
    static void VibrateWaveform(const std::vector<int64_t>& timings,
                                const std::vector<int32_t>& amplitudes, int32_t repeat);
    static void VibrateIntervals(const std::vector<int64_t>& timings, int32_t repeat);

    // Forgets the handles (tests).
    static void Reset();
};

// A stand-in of the maker's vibration library: the class com.dr.vibrate.VibrateTool with static
// methods only ("Init", "IsSupport", "Cancel", "VibrateOneshot", "VibrateWaveform",
// "VibrateIntervals"). It checks each call's argument types and keeps what it was asked.
#pragma once

namespace android::devicetools {

inline constexpr const char* kVibrateToolClass = "com.dr.vibrate.VibrateTool";

struct VibrateSettings {
    bool supported = true;  // the "IsSupport" answer
};

void RegisterVibrateLibrary(VibrateSettings settings = {});

}  // namespace android::devicetools

/*
 * Forwards vibration calls to static methods of a Java library class through handles shared by all
 * calls. Get() builds the handles when there are none and Reset() drops them. The activity is the
 * one current at that first use and is kept until Reset().
 */
#include "host/sdk/vibrate/VibrateAndroid.h"

#include <memory>
#include <optional>

#include "platform/android/Java.h"
#include "platform/android/Player.h"

namespace {

constexpr const char* kVibrateToolClass = "com.dr.vibrate.VibrateTool";

// Members are initialised in declaration order: activity is read through player, so player must
// stay above it.
struct Handles {
    android::JavaClass player{android::kPlayerClass};
    android::JavaValue activity = player.GetStatic(android::kCurrentActivityField);
    android::JavaClass tool{kVibrateToolClass};
};

std::unique_ptr<Handles>& Held() {
    static std::unique_ptr<Handles> handles;
    return handles;
}

Handles& Get() {
    if (!Held()) {
        // Held() is assigned after the whole struct is built, so a throwing member leaves it
        // empty.
        Held() = std::make_unique<Handles>();
    }
    return *Held();
}

}  // namespace

void VibrateAndroid::Init() {
    Handles& handles = Get();
    handles.tool.CallStatic("Init", {handles.activity});
}

bool VibrateAndroid::IsSupport() {
    const android::JavaValue answer = Get().tool.CallStatic("IsSupport");
    // An answer that is not a boolean is an error, not a "no".
    if (const bool* supported = std::get_if<bool>(&answer)) {
        return *supported;
    }
    throw android::JavaException("java.lang.ClassCastException", "IsSupport");
}

void VibrateAndroid::Cancel() {
    Get().tool.CallStatic("Cancel");
}

void VibrateAndroid::VibrateOneshot(int64_t milliseconds, int32_t amplitude) {
    Get().tool.CallStatic("VibrateOneshot", {milliseconds, amplitude});
}

void VibrateAndroid::VibrateWaveform(const std::vector<int64_t>& timings,
                                     const std::vector<int32_t>& amplitudes, int32_t repeat) {
    Get().tool.CallStatic("VibrateWaveform", {timings, amplitudes, repeat});
}

void VibrateAndroid::VibrateIntervals(const std::vector<int64_t>& timings, int32_t repeat) {
    Get().tool.CallStatic("VibrateIntervals", {timings, repeat});
}

void VibrateAndroid::Reset() {
    Held().reset();
}

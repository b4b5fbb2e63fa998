/*
 * Answers the static calls of a vibration class without vibrating anything: arguments are read by
 * position and type and then dropped, and IsSupport alone depends on the settings.
 */
#include "platform/android/devicetools/VibrateLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/android/Java.h"

namespace android::devicetools {
namespace {

class VibrateToolClass : public SimulatedJavaClass {
public:
    explicit VibrateToolClass(VibrateSettings settings) : settings_(settings) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        const char* name = method.c_str();
        if (method == "Init") {
            JavaArg<std::shared_ptr<JavaObject>>(args, 0, name);
            return {};
        }
        if (method == "IsSupport") {
            return settings_.supported;
        }
        if (method == "Cancel") {
            // True whether or not a vibration was asked for before, as no call leaves any state
            // behind.
            return true;
        }
        if (method == "VibrateOneshot") {
            JavaArg<int64_t>(args, 0, name);
            JavaArg<int32_t>(args, 1, name);
            return {};
        }
        if (method == "VibrateWaveform") {
            JavaArg<std::vector<int64_t>>(args, 0, name);
            JavaArg<std::vector<int32_t>>(args, 1, name);
            JavaArg<int32_t>(args, 2, name);
            return {};
        }
        if (method == "VibrateIntervals") {
            JavaArg<std::vector<int64_t>>(args, 0, name);
            JavaArg<int32_t>(args, 1, name);
            return {};
        }
        // A name without a branch above is left to the base class, so a new method needs its own
        // branch here.
        return SimulatedJavaClass::CallStatic(method, args);
    }

private:
    const VibrateSettings settings_;
};

}  // namespace

void RegisterVibrateLibrary(VibrateSettings settings) {
    JavaClass::Register(kVibrateToolClass, std::make_shared<VibrateToolClass>(settings));
}

}  // namespace android::devicetools

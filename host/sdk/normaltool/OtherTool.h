// The scripts' Android settings screens, links into other apps, the API level, and two runners
// of step chains: a step is handed the function that continues the chain.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"

namespace DRNormalTool {

class OtherTool {
public:
    // A step of a chain: called with the function that continues it.
    using Step = std::function<void(const callbacks::System_Action& next)>;

    OtherTool() = delete;

    static int32_t GetAndroidBuildVersion();
    // Starts an intent of that action on "package:" + the package name; a failure reaches the
    // caller with every handle made on the way released.
    static void OpenAndroidIntent(const std::string& name);
    static void OpenAndroidWriteSettings();
    static void OpenAndroidExactAlarmSettings();
    static void OpenSystemSetting();
    static bool LinkThirdApp(const std::string& linkUrl);
    // One step after another, each when the one before continues; then the callback (when set).
    // No steps: the callback at once.
    static void SeriesAsync(std::vector<Step> actions, callbacks::System_Action callback);
    // Every step at once, in order, with one shared completion; the completion call that brings
    // the count of outstanding steps from one to zero calls the callback. No steps: the
    // callback at once.
    static void ParallelAsync(std::vector<Step> actions, callbacks::System_Action callback);
    static bool IsSupported();
};

}  // namespace DRNormalTool

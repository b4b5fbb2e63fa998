// The Android system classes the host reaches on the simulated Java side: the API level
// ("android.os.Build$VERSION".SDK_INT, read from the device profile at each read), intents made
// with an action ("android.content.Intent", "setData"), URIs ("android.net.Uri".parse), and the
// activity's "getPackageName", "getSystemService" ("alarm": "canScheduleExactAlarms") and
// "startActivity". Answers come from the system settings below; thread-safe.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/Java.h"

namespace android {

inline constexpr const char* kBuildVersionClass = "android.os.Build$VERSION";
inline constexpr const char* kIntentClass = "android.content.Intent";
inline constexpr const char* kUriClass = "android.net.Uri";
inline constexpr const char* kAlarmManagerClass = "android.app.AlarmManager";

struct SystemSettings {
    std::string packageName = "org.gamehost.game";
    bool canScheduleExactAlarms = false;
};
void SetSystemSettings(SystemSettings settings);
SystemSettings CurrentSystemSettings();

// An intent as the activity was asked to start it.
struct StartedIntent {
    std::string action;
    std::string data;  // the URI's text; empty without data
};

// The activity of the player class: the methods above, every other method missing.
class SimulatedActivity : public JavaObject {
public:
    SimulatedActivity();
    // The intents started so far, in order.
    std::vector<StartedIntent> StartedIntents() const;

protected:
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override;

private:
    mutable std::mutex mutex_;
    std::vector<StartedIntent> started_;
};

// Registers the API-level, intent and URI classes.
void RegisterAndroidSystem();

}  // namespace android

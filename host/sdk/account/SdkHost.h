// What the account SDK managers need of the layers above them and of the Android side: calls
// of global script functions (hooks the script host's library fills), the gateway state of the
// start call, the activity call with its log line, the per-class debug switch and the question
// whether the login screen is shown.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Object.h"

// Filled by the library above the script host (InstallSdkHostHooks); empty slots act as "no
// script state": calls do nothing, questions get no answer, the game counts as not loaded.
struct SdkHostHooks {
    using Value =
        std::variant<std::monostate, bool, double, std::string, std::shared_ptr<engine::Object>>;
    // A global script function by name; dropped until the game has loaded, errors logged.
    std::function<void(const std::string&, const std::vector<Value>&)> callFunction;
    // The first result of a global script function; none when missing or failing.
    std::function<Value(const std::string&)> invokeFunction;
    std::function<bool()> gameLoaded;
    // The gateway state the maker's SDK is started with.
    std::function<int32_t()> getwayType;

    static SdkHostHooks& Current();
};

namespace sdk_account {

void CallScript(const std::string& name, std::vector<SdkHostHooks::Value> args = {});
bool GameLoaded();
// The InLoginScene question: yes only when "InLoginScene" answers the boolean true.
bool InLoginScene();

// A manager class's debug switch: Log writes to the engine log only while isDebug is set.
struct DebugSwitch {
    bool isDebug = true;
    void Log(const std::string& message) const;
};
DebugSwitch& DramselDebug();
DebugSwitch& VorrentaDebug();

// " +++ call sdk func M >> (N bytes)", with nothing after ">> " for no argument.
std::string CallLine(const std::string& method, const std::optional<std::string>& argument);
// The activity's method with no argument or one text. Java failures leave as
// android::JavaException.
void CallActivity(const std::string& method, const std::optional<std::string>& argument);
// The activity's method with one int, answering an int.
int32_t CallActivityInt(const std::string& method, int32_t argument);
// The failure's text and, for a Java exception that carries one, its stack trace.
std::string StackTraceOf(const std::exception& error);

}  // namespace sdk_account

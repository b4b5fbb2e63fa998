// The simulated account SDK behind the current activity: every method the host calls on the
// activity is answered as a script says. An answer sends receiver messages through the
// text-message road (object, method, text, and how many dispatcher steps later), returns an
// integer (the key query), or throws a Java-style exception with its stack text. A method the
// script does not list is answered as the simulated system activity answers it (package name,
// system services, started intents); any other throws java.lang.NoSuchMethodError.
// The program reads the script from the device file (docs/device-file.md). Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/android/AndroidSystem.h"
#include "platform/android/Java.h"

namespace android::accountsdk {

struct AccountSdkScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptedMessage {
    std::string object;
    std::string method;
    std::string text;
    int32_t frame = 0;  // dispatcher steps after the one that delivers at once
};

struct ScriptedThrow {
    std::string javaClass = "java.lang.RuntimeException";
    std::string message;
    std::string stack;
};

struct ScriptedAnswer {
    std::vector<ScriptedMessage> messages;
    std::optional<int32_t> answer;  // returned as a Java int
    std::optional<ScriptedThrow> thrown;
};

using AccountSdkScript = std::map<std::string, ScriptedAnswer, std::less<>>;

// {"<method>": {"messages": [{"object": text, "method": text, "text": text, "frame": 0..1000}],
//               "answer": int, "throw": {"class": text, "message": text, "stack": text}}, ...}
// Every member optional; unknown members, wrong types and out-of-range values are refused with
// AccountSdkScriptError naming the place (`origin` first).
AccountSdkScript ParseAccountSdkScript(const nlohmann::json& script, std::string_view origin);

// The script of `gamehost --demo`: "Init" answers "Inited" to `receiverObject`.
AccountSdkScript DemoAccountSdkScript(const std::string& receiverObject);

class ScriptedActivity : public SimulatedActivity {
public:
    explicit ScriptedActivity(AccountSdkScript script = {});

    void SetScript(AccountSdkScript script);
    void SetAnswer(const std::string& method, ScriptedAnswer answer);

    // Every call, listed or not, with its arguments as given, in order (the tests' witness).
    struct Call {
        std::string method;
        JavaArgs args;
    };
    std::vector<Call> TakeCalls();

protected:
    // Arguments: none or one text; "Getkey" takes one int.
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override;

private:
    std::mutex mutex_;
    AccountSdkScript script_;
    std::vector<Call> calls_;
};

// Makes a ScriptedActivity the current activity of the platform's player class.
std::shared_ptr<ScriptedActivity> InstallScriptedActivity(AccountSdkScript script);

}  // namespace android::accountsdk

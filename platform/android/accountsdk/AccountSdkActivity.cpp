/*
 * Turns a JSON script into per-method answers and plays them back when the host calls the
 * activity. Parsing checks each field's type and range and stops at the first error. A call is
 * recorded, its answer is looked up and copied under the mutex, its arguments are checked, and its
 * messages are queued on the dispatcher before it throws or returns. Installing the activity
 * registers it with the player class, through which host code finds it.
 */
#include "platform/android/accountsdk/AccountSdkActivity.h"

#include <nlohmann/json.hpp>

#include "platform/android/Player.h"
#include "platform/android/TextMessages.h"
#include "platform/core/Dispatcher.h"

namespace android::accountsdk {
namespace {

using nlohmann::json;

constexpr int32_t kMaxFrame = 1000;
constexpr size_t kMaxMessages = 64;
constexpr size_t kMaxMethods = 256;

// Never returns, so the checks below need no branch after calling it. The text reads like
// "<origin>: accountSdk.Init.answer must be an integer".
[[noreturn]] void Refuse(std::string_view origin, const std::string& where,
                         const std::string& why) {
    throw AccountSdkScriptError(std::string(origin) + ": " + where + " " + why);
}

// Also proves that the value is an object, so callers can use find on it afterwards. A misspelt
// field is refused rather than ignored.
void OnlyKnown(const json& object, std::string_view origin, const std::string& where,
               std::initializer_list<const char*> known) {
    if (!object.is_object()) {
        Refuse(origin, where, "must be a JSON object");
    }
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* name : known) {
            found = found || item.key() == name;
        }
        if (!found) {
            Refuse(origin, where + "." + item.key(), "is not a known field");
        }
    }
}

// A missing optional field gives an empty string, but a field that is present must be a string
// even when it is optional.
std::string Text(const json& object, const char* field, std::string_view origin,
                 const std::string& where, bool required) {
    auto it = object.find(field);
    if (it == object.end()) {
        if (required) {
            Refuse(origin, where + "." + field, "is missing");
        }
        return {};
    }
    if (!it->is_string()) {
        Refuse(origin, where + "." + field, "must be a text");
    }
    return it->get<std::string>();
}

int64_t Integer(const json& value, std::string_view origin, const std::string& where, int64_t low,
                int64_t high) {
    if (!value.is_number_integer()) {
        Refuse(origin, where, "must be an integer");
    }
    // An unsigned value above INT64_MAX would turn negative in the conversion, so it is capped
    // first. For a frame, 9223372036854775808 becomes INT64_MAX, which exceeds 1000 and is refused
    // with the range in the text.
    const int64_t number = value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX
                               ? INT64_MAX
                               : value.get<int64_t>();
    if (number < low || number > high) {
        Refuse(origin, where, "must lie in " + std::to_string(low) + ".." + std::to_string(high));
    }
    return number;
}

ScriptedAnswer ParseAnswer(const json& entry, std::string_view origin, const std::string& where) {
    OnlyKnown(entry, origin, where, {"messages", "answer", "throw"});
    ScriptedAnswer answer;
    if (auto it = entry.find("messages"); it != entry.end()) {
        if (!it->is_array() || it->size() > kMaxMessages) {
            Refuse(origin, where + ".messages",
                   "must be an array of at most " + std::to_string(kMaxMessages) + " messages");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string at = where + ".messages[" + std::to_string(i) + "]";
            const json& message = (*it)[i];
            OnlyKnown(message, origin, at, {"object", "method", "text", "frame"});
            ScriptedMessage m;
            m.object = Text(message, "object", origin, at, true);
            m.method = Text(message, "method", origin, at, true);
            m.text = Text(message, "text", origin, at, false);
            if (auto frame = message.find("frame"); frame != message.end()) {
                m.frame =
                    static_cast<int32_t>(Integer(*frame, origin, at + ".frame", 0, kMaxFrame));
            }
            answer.messages.push_back(std::move(m));
        }
    }
    // The optional stays empty when the field is absent, so a scripted 0 remains distinct from no
    // answer, which returns Java null.
    if (auto it = entry.find("answer"); it != entry.end()) {
        answer.answer =
            static_cast<int32_t>(Integer(*it, origin, where + ".answer", INT32_MIN, INT32_MAX));
    }
    if (auto it = entry.find("throw"); it != entry.end()) {
        const std::string at = where + ".throw";
        OnlyKnown(*it, origin, at, {"class", "message", "stack"});
        ScriptedThrow thrown;
        // Read only when present, because Text would return an empty string for a missing field
        // and overwrite the default class name, java.lang.RuntimeException.
        if (it->contains("class")) {
            thrown.javaClass = Text(*it, "class", origin, at, true);
        }
        thrown.message = Text(*it, "message", origin, at, false);
        thrown.stack = Text(*it, "stack", origin, at, false);
        answer.thrown = std::move(thrown);
    }
    return answer;
}

// Delivered `steps` dispatcher steps after the next one: each step posts the message one step on.
void SendAfter(ScriptedMessage message, int32_t steps) {
    // Even zero steps go through Send, which posts, so nothing is delivered inside the caller's
    // own call. With 2, the first task calls SendAfter with 1, the second calls it with 0 and
    // sends, and a third task delivers.
    if (steps <= 0) {
        TextMessages::Send(std::move(message.object), std::move(message.method),
                           std::move(message.text));
        return;
    }
    // The lambda is mutable so that the captured message can be moved on to the next step instead
    // of copied.
    engine::Dispatcher::Post([message = std::move(message), steps]() mutable {
        SendAfter(std::move(message), steps - 1);
    });
}

}  // namespace

AccountSdkScript ParseAccountSdkScript(const json& script, std::string_view origin) {
    if (!script.is_object()) {
        Refuse(origin, "accountSdk", "must be a JSON object");
    }
    if (script.size() > kMaxMethods) {
        Refuse(origin, "accountSdk", "lists more than " + std::to_string(kMaxMethods) + " methods");
    }
    AccountSdkScript parsed;
    // The key is the Java method name and is not checked against a list; an empty script is valid
    // and leaves all methods to the simulated system activity.
    for (const auto& item : script.items()) {
        if (item.key().empty()) {
            Refuse(origin, "accountSdk", "names a method with an empty name");
        }
        parsed[item.key()] = ParseAnswer(item.value(), origin, "accountSdk." + item.key());
    }
    return parsed;
}

AccountSdkScript DemoAccountSdkScript(const std::string& receiverObject) {
    AccountSdkScript script;
    script["Init"].messages.push_back({receiverObject, "Inited", "", 0});
    return script;
}

ScriptedActivity::ScriptedActivity(AccountSdkScript script)
    : script_(std::move(script)) {}

void ScriptedActivity::SetScript(AccountSdkScript script) {
    // Replaces the whole script but keeps the recorded calls. A call that has already copied its
    // answer finishes with the old one.
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void ScriptedActivity::SetAnswer(const std::string& method, ScriptedAnswer answer) {
    std::lock_guard lock(mutex_);
    script_[method] = std::move(answer);
}

std::vector<ScriptedActivity::Call> ScriptedActivity::TakeCalls() {
    std::lock_guard lock(mutex_);
    std::vector<Call> calls;
    // The swap empties the record, so each call is handed out once and the next take starts with
    // later calls.
    calls.swap(calls_);
    return calls;
}

JavaValue ScriptedActivity::Invoke(const std::string& method, const JavaArgs& args) {
    ScriptedAnswer answer;
    {
        std::lock_guard lock(mutex_);
        // Recorded before any check, so calls that are unlisted or end in an exception appear in
        // TakeCalls too.
        calls_.push_back({method, args});
        auto it = script_.find(method);
        if (it == script_.end()) {
            return SimulatedActivity::Invoke(method, args);
        }
        // A copy, so the messages can be moved out below while the script keeps its own, and
        // repeated calls get the same answer. The rest then runs without the mutex.
        answer = it->second;
    }
    const bool keyQuery = method == "Getkey";
    // Getkey fits only with exactly one 32-bit int: a 64-bit 5L or an empty list is refused. Other
    // methods fit with no argument or one string. A misfit throws before any message is queued.
    const bool fits = args.empty() ? !keyQuery
                      : args.size() == 1 && keyQuery
                          ? std::holds_alternative<int32_t>(args[0])
                          : args.size() == 1 && std::holds_alternative<std::string>(args[0]);
    if (!fits) {
        throw JavaException("java.lang.IllegalArgumentException",
                            method + ": takes " +
                                (keyQuery ? std::string("one int") : "no argument or one String"));
    }
    // Queued before the throw below, so an answer with both messages and an exception still
    // delivers its messages.
    for (ScriptedMessage& message : answer.messages) {
        const int32_t frame = message.frame;
        SendAfter(std::move(message), frame);
    }
    // Checked before the integer, so when a script gives both, the exception wins.
    if (answer.thrown) {
        throw JavaException(answer.thrown->javaClass, answer.thrown->message, answer.thrown->stack);
    }
    if (answer.answer) {
        return *answer.answer;
    }
    return {};
}

std::shared_ptr<ScriptedActivity> InstallScriptedActivity(AccountSdkScript script) {
    auto activity = std::make_shared<ScriptedActivity>(std::move(script));
    // The player class and the caller share this one object, so a later SetScript or SetAnswer on
    // the returned pointer changes what host calls get.
    RegisterPlayerClass(activity);
    return activity;
}

}  // namespace android::accountsdk

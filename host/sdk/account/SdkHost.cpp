/*
 * Carries calls from the managers to the scripts and to Android. Script calls and questions go
 * through one process-wide hook table and check their slot first, so they may run before it is
 * filled. Activity calls fetch the current activity from the player class anew each time and throw
 * when there is none.
 */
#include "host/sdk/account/SdkHost.h"

#include "host/sdk/account/SdkTexts.h"
#include "platform/android/Java.h"
#include "platform/android/Player.h"
#include "platform/core/Log.h"

SdkHostHooks& SdkHostHooks::Current() {
    static SdkHostHooks hooks;
    return hooks;
}

namespace sdk_account {
namespace {

std::shared_ptr<android::JavaObject> CurrentActivity() {
    const android::JavaClass player(android::kPlayerClass);
    const android::JavaValue activity = player.GetStatic(android::kCurrentActivityField);
    // Two cases end in the throw below: the field holds another kind of value, or it holds an
    // object pointer that is null.
    if (const auto* object = std::get_if<std::shared_ptr<android::JavaObject>>(&activity);
        object != nullptr && *object) {
        return *object;
    }
    throw std::runtime_error(sdk_texts::kNoActivity);
}

}  // namespace

void CallScript(const std::string& name, std::vector<SdkHostHooks::Value> args) {
    if (const auto& call = SdkHostHooks::Current().callFunction) {
        call(name, args);
    }
}

bool GameLoaded() {
    const auto& loaded = SdkHostHooks::Current().gameLoaded;
    return loaded && loaded();
}

bool InLoginScene() {
    const auto& invoke = SdkHostHooks::Current().invokeFunction;
    if (!invoke) {
        return false;
    }
    const SdkHostHooks::Value answer = invoke(sdk_texts::kInLoginScene);
    // A missing answer, a number or a text counts as no, because get_if matches only the bool
    // alternative.
    const bool* flag = std::get_if<bool>(&answer);
    return flag != nullptr && *flag;
}

void DebugSwitch::Log(const std::string& message) const {
    if (isDebug) {
        engine::Log::Info(message);
    }
}

DebugSwitch& DramselDebug() {
    static DebugSwitch debug;
    return debug;
}

DebugSwitch& VorrentaDebug() {
    static DebugSwitch debug;
    return debug;
}

std::string CallLine(const std::string& method, const std::optional<std::string>& argument) {
    std::string line = sdk_texts::kCallLine;
    line.replace(line.find("{0}"), 3, method);
    // An empty but present argument still prints "(0 bytes)", which tells it apart from no
    // argument at all.
    line.replace(line.find("{1}"), 3,
                 argument ? "(" + std::to_string(argument->size()) + " bytes)" : std::string());
    return line;
}

void CallActivity(const std::string& method, const std::optional<std::string>& argument) {
    auto activity = CurrentActivity();
    // The test is for presence, not content: an empty text is still passed as one argument.
    if (argument) {
        activity->Call(method, {android::JavaValue(*argument)});
    } else {
        activity->Call(method);
    }
}

int32_t CallActivityInt(const std::string& method, int32_t argument) {
    const android::JavaValue answer =
        CurrentActivity()->Call(method, {android::JavaValue(argument)});
    // Any answer but a 32-bit int leaves as a JavaException, so callers handle it like a failure
    // of the Java call itself.
    if (const auto* number = std::get_if<int32_t>(&answer)) {
        return *number;
    }
    throw android::JavaException("java.lang.ClassCastException", method + " did not answer an int");
}

std::string StackTraceOf(const std::exception& error) {
    std::string text = error.what();
    if (const auto* java = dynamic_cast<const android::JavaException*>(&error);
        java != nullptr && !java->stackTrace().empty()) {
        text += "\n" + java->stackTrace();
    }
    return text;
}

}  // namespace sdk_account

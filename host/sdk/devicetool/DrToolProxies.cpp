/*
 * Answers the library's Java callbacks: Invoke compares the method name, reads the arguments by
 * position, logs the call and passes the values to the hub on the calling thread. Each handled
 * method returns an empty JavaValue, and a name outside the list ends in a Java exception.
 */
#include "host/sdk/devicetool/DrToolProxies.h"

#include "host/sdk/devicetool/DrToolEvent.h"
#include "host/sdk/devicetool/ToolTexts.h"
#include "platform/core/Log.h"

namespace DRToolCore {
namespace {

// Spells a flag as the library's text messages do, with a capital letter, so the log reads the
// same for both roads.
const char* Flag(bool value) {
    return value ? "True" : "False";
}

}  // namespace

DrAndroidWebViewCallback::DrAndroidWebViewCallback() : JavaProxy(kWebViewCallbackInterface) {}

android::JavaValue DrAndroidWebViewCallback::Invoke(const std::string& method,
                                                    const android::JavaArgs& args) {
    using android::JavaArg;
    if (method == "receiveWebViewMsg") {
        const std::string& msg = JavaArg<std::string>(args, 0, "receiveWebViewMsg");
        engine::Log::Info("receiveWebViewMsg: " + msg);
        DrToolEvent::Instance().HandleWebViewMsg(msg);
        return {};
    }
    if (method == "webViewClose") {
        engine::Log::Info("webViewClose");
        DrToolEvent::Instance().HandleWebViewClose();
        return {};
    }
    // The comparison is exact, so a method added to or renamed in the Java interface lands here
    // until it has a branch of its own.
    throw android::JavaException("java.lang.AbstractMethodError", method);
}

DrAndroidToolsCallback::DrAndroidToolsCallback() : JavaProxy(kToolsCallbackInterface) {}

android::JavaValue DrAndroidToolsCallback::Invoke(const std::string& method,
                                                  const android::JavaArgs& args) {
    using android::JavaArg;
    const char* name = method.c_str();
    if (method == "startScreenRecordResult") {
        const bool isSucc = JavaArg<bool>(args, 0, name);
        // The message goes to the log alone, since StartScreenRecordEvent listeners take just the
        // flag. A host that needs the reason for a failed start has to find it in the log.
        const std::string& errorMsg = JavaArg<std::string>(args, 1, name);
        engine::Log::Info(std::string("startScreenRecordResult: ") + Flag(isSucc) + " " + errorMsg);
        DrToolEvent::Instance().HandleStartRecord(isSucc);
        return {};
    }
    if (method == "stopScreenRecordResult") {
        const bool isSucc = JavaArg<bool>(args, 0, name);
        // The second argument is read but its value is dropped: the log line and the hub get only
        // the flag.
        JavaArg<std::string>(args, 1, name);
        engine::Log::Info(std::string("stopScreenRecordResult: ") + Flag(isSucc));
        DrToolEvent::Instance().HandleStpopRecord(isSucc);
        return {};
    }
    if (method == "requestPermissionResult") {
        // Names and states arrive as two separate arrays, paired by position. Their lengths are
        // not compared here or in the hub, so a listener should check them before indexing one by
        // the other.
        const auto& permissions = JavaArg<std::vector<std::string>>(args, 0, name);
        const auto& states = JavaArg<std::vector<int32_t>>(args, 1, name);
        engine::Log::Info("requestPermissionResult");
        DrToolEvent::Instance().HandleRequestPermission(permissions, states);
        return {};
    }
    if (method == "saveVideoResult") {
        const bool isSucc = JavaArg<bool>(args, 0, name);
        const std::string& errorMsg = JavaArg<std::string>(args, 1, name);
        engine::Log::Info(std::string("saveVideoResult: ") + Flag(isSucc) + " " + errorMsg);
        DrToolEvent::Instance().HandleSaveVideo(isSucc, errorMsg);
        return {};
    }
    // As in the other proxy, an unmatched name is answered with the method's name as the
    // exception's message.
    throw android::JavaException("java.lang.AbstractMethodError", method);
}

}  // namespace DRToolCore

/*
 * Carries permission checks and requests to a Java utility class and the answers back to the
 * global script functions. Outgoing calls pass the current activity and let Java failures through.
 * Answers arrive as named text messages: ReceiveTextMessage picks the handler, which logs a line
 * and calls the script function through LuaScriptMgr.
 */
#include "host/sdk/permission/PermissionMgr.h"

#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/android/Java.h"
#include "platform/android/Player.h"
#include "platform/lua/LuaLog.h"

namespace {

constexpr const char* kPermissionUtilClass = "com.prowel.quintara.utils.PermissionUtil";
constexpr const char* kSingleton = "PermissionMgr is singleton.";
constexpr const char* kOpenDetailSetting =
    "Do nothing on all platform except Android sys. Open Detail Setting panel";

// Read anew for each call instead of being kept, so a call made after the activity was replaced
// passes the present one.
android::JavaValue CurrentActivity() {
    return android::JavaClass(android::kPlayerClass).GetStatic(android::kCurrentActivityField);
}

// Without a script host the call is skipped, and the line the handler has logged is then the trace
// left of the answer.
void CallScript(const char* function, const std::string& permissionName) {
    if (LuaScriptMgr* host = LuaScriptMgr::Inst()) {
        host->CallFunction(function, std::vector<LuaScriptMgr::Value>{permissionName});
    }
}

}  // namespace

void PermissionMgr::Awake() {
    if (_inst != nullptr) {
        engine::LuaLog::Warning(kSingleton);
        return;
    }
    _inst = this;
}

void PermissionMgr::OnDestroy() {
    // An unregistered second component must not clear the pointer while the registered one is
    // still alive.
    if (_inst == this) {
        _inst = nullptr;
    }
}

bool PermissionMgr::CheckPermissionGranted(const std::string& permissionName) {
    const android::JavaValue activity = CurrentActivity();
    const android::JavaValue answer =
        android::JavaClass(kPermissionUtilClass)
            .CallStatic("CheckPermissionGranted", {activity, permissionName});
    // An answer that is not a Java boolean is thrown as a cast failure, so the caller cannot
    // mistake it for a refused permission.
    if (const bool* granted = std::get_if<bool>(&answer)) {
        return *granted;
    }
    throw android::JavaException("java.lang.ClassCastException", "CheckPermissionGranted");
}

void PermissionMgr::ApplyPermission(const std::vector<std::string>& permissionNameArr) {
    const android::JavaValue activity = CurrentActivity();
    android::JavaClass(kPermissionUtilClass)
        .CallStatic("ApplyPermission", {activity, permissionNameArr});
}

void PermissionMgr::OpenDetailSetting() {
    engine::LuaLog::Info(kOpenDetailSetting);
    const android::JavaValue activity = CurrentActivity();
    android::JavaClass(kPermissionUtilClass).CallStatic("getAppDetailSettingIntent", {activity});
}

void PermissionMgr::OnPermissionRequestResult(const std::string& permissionName) {
    engine::LuaLog::Info("Permission " + permissionName + " was granted");
    CallScript("OnPermissionRequestResult", permissionName);
}

void PermissionMgr::OnPermissionNeverRemind(const std::string& permissionName) {
    engine::LuaLog::Info("Permission " + permissionName +
                         " user reject it, and tag never remind tag");
    CallScript("OnPermissionNeverRemind", permissionName);
}

void PermissionMgr::OnPermissionReject(const std::string& permissionName) {
    engine::LuaLog::Info("Permission " + permissionName + " user reject it");
    CallScript("OnPermissionReject", permissionName);
}

// Names are compared exactly; false tells the sender that the message was not taken here.
bool PermissionMgr::ReceiveTextMessage(std::string_view method, const std::string& text) {
    if (method == "OnPermissionRequestResult") {
        OnPermissionRequestResult(text);
    } else if (method == "OnPermissionNeverRemind") {
        OnPermissionNeverRemind(text);
    } else if (method == "OnPermissionReject") {
        OnPermissionReject(text);
    } else {
        return false;
    }
    return true;
}

/*
 * Bridges the host to a Java tool object: the constructor fetches that object and registers the
 * callback proxies, and the other methods forward to it by method name. Commands go through
 * SDKCall, which logs a failure and carries on; queries go through Direct, which returns a typed
 * answer or throws. Saving to the album may first need a storage permission, so the path and kind
 * are kept under a mutex until the answer arrives. Refusals and permission states are reported
 * through DrToolEvent.
 */
#include "host/sdk/devicetool/DrToolAndroid.h"

#include <nlohmann/json.hpp>

#include "host/sdk/devicetool/DrToolEvent.h"
#include "host/sdk/devicetool/DrToolProxies.h"
#include "host/sdk/devicetool/ToolTexts.h"
#include "platform/android/Permission.h"
#include "platform/android/Player.h"
#include "platform/core/Log.h"

namespace DRToolCore {
namespace {

// Both a value of another kind and a null object end in the exception, so callers can use the
// result without a check; `what` names the lookup that failed.
std::shared_ptr<android::JavaObject> ObjectOf(const android::JavaValue& value, const char* what) {
    if (const auto* object = std::get_if<std::shared_ptr<android::JavaObject>>(&value)) {
        if (*object) {
            return *object;
        }
    }
    throw android::JavaException("java.lang.NullPointerException", what);
}

}  // namespace

DrToolAndroid::DrToolAndroid() {
    // The order matters: api must be set before the first SDKCall, which calls through it. A
    // failed lookup here throws out of the constructor, whereas a failed registration below is
    // only logged.
    jc.emplace(android::kPlayerClass);
    activity = ObjectOf(jc->GetStatic(android::kCurrentActivityField), "currentActivity");
    jc2.emplace(kUtilApiClass);
    api = ObjectOf(jc2->CallStatic("getInstance"), "getInstance");
    callback = std::make_shared<DrAndroidWebViewCallback>();
    recordCallback = std::make_shared<DrAndroidToolsCallback>();
    SDKCall("setWebViewMsgCallback", {std::static_pointer_cast<android::JavaProxy>(callback)});
    SDKCall("setToolsCallback", {std::static_pointer_cast<android::JavaProxy>(recordCallback)});
    SDKCall("setActivity", {activity});
}

// Catches the failure of any forwarded command, so a caller learns nothing of it and the error
// shows only in the log.
void DrToolAndroid::SDKCall(const std::string& method, const android::JavaArgs& args) {
    try {
        api->Call(method, args);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

void DrToolAndroid::SDKCallForArray(const std::string& method,
                                    const std::vector<std::string>& array) {
    // The braces wrap the whole array as one argument; the strings are not spread over several
    // parameters.
    SDKCall(method, {array});
}

// The answer must hold exactly T, with no conversion between number types: a 64-bit integer for
// Direct<int32_t> throws, as does a null for bool or int32_t. Exceptions of the Java call itself
// pass through to the caller too.
template <class T>
T DrToolAndroid::Direct(const std::string& method, const android::JavaArgs& args) {
    android::JavaValue answer = api->Call(method, args);
    if (auto* value = std::get_if<T>(&answer)) {
        return std::move(*value);
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (std::holds_alternative<std::monostate>(answer)) {
            return {};  // a null text reads as empty
        }
    }
    throw android::JavaException("java.lang.ClassCastException",
                                 method + " answered " + android::DescribeJavaValue(answer));
}

void DrToolAndroid::setScreenBrightness(float brightness) {
    SDKCall("setBrightness", {brightness});
}
std::string DrToolAndroid::getBrightnessMode() {
    return Direct<std::string>("getBrightnessMode");
}
void DrToolAndroid::setBrightnessMode(int32_t mode) {
    SDKCall("setBrightnessMode", {mode});
}
void DrToolAndroid::openWebView(const std::string& url, bool isNeedCloseBtn,
                                int32_t screenOrientation) {
    SDKCall("openWebView", {url, isNeedCloseBtn, screenOrientation});
}
void DrToolAndroid::callWebView(const std::string& funcName, const std::string& callbackTag,
                                const std::string& jsonData) {
    SDKCall("callWebView", {funcName, callbackTag, jsonData});
}
bool DrToolAndroid::linkThirdApp(const std::string& url) {
    return Direct<bool>("linkThirdApp", {url});
}
bool DrToolAndroid::hasWriteSettingPermission() {
    return Direct<bool>("hasWriteSettingPermission");
}
void DrToolAndroid::savePhotoToAlbum(const std::string& path) {
    SaveToAlbum(path, false);
}
void DrToolAndroid::ScheduleNotification(int32_t msgId, const std::string& title,
                                         const std::string& content, int64_t delay,
                                         const std::string& iconDrawableName) {
    SDKCall("scheduleNotification", {msgId, title, content, delay, iconDrawableName});
}
void DrToolAndroid::CancelNotification(int32_t msgId) {
    SDKCall("cancelNotification", {msgId});
}
void DrToolAndroid::CancelAllNotification() {
    SDKCall("cancelAllNotification");
}
void DrToolAndroid::CreateFolder(const std::string& path) {
    SDKCall("createFolder", {path});
}
void DrToolAndroid::SaveVideoToAlbum(const std::string& path) {
    // Videos go through the same Java method as photos; the flag only decides which event reports
    // a refused permission.
    SaveToAlbum(path, true);
}
bool DrToolAndroid::IsRecording() {
    return Direct<bool>("isRecording");
}
void DrToolAndroid::StartRecording(const std::string& filePath, int32_t width, int32_t height,
                                   int32_t bitRate, int32_t fps) {
    SDKCall("startRecording", {filePath, width, height, bitRate, fps});
}
void DrToolAndroid::StopRecording() {
    SDKCall("stopRecording");
}
void DrToolAndroid::DeleteFile(const std::string& filePath) {
    SDKCall("deleteFile", {filePath});
}
void DrToolAndroid::GetPermissionState(const std::string& permission) {
    // The state goes to the event handler instead of back to the caller. If the query throws, no
    // event is raised.
    const int32_t state = Direct<int32_t>("getPermissionState", {permission});
    DrToolEvent::Instance().HandlePermissionState(state);
}
void DrToolAndroid::RequestPermissions(const std::vector<std::string>& permissions) {
    SDKCallForArray("requestPermissions", permissions);
}
void DrToolAndroid::JumpSystemSetting() {
    SDKCall("jumpSystemSetting");
}
bool DrToolAndroid::ShouldShowRequestPermissionRationale(const std::string& permission) {
    return Direct<bool>("shouldShowRequestPermissionRationale", {permission});
}
void DrToolAndroid::SetAppIcon(const std::string& targetAliasName,
                               const std::vector<std::string>& allAliasNames) {
    // Replacement of invalid UTF-8: an alias name is the host's own text, not outside data.
    const std::string names = nlohmann::json(allAliasNames)
                                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The alias names travel as one compact JSON text, such as ["A","B"], not as a Java array.
    SDKCall("setAppIcon", {targetAliasName, names});
}

// Returns a copy made under the lock, so the caller holds no reference to text that another save
// could change.
std::string DrToolAndroid::photoPath() const {
    std::lock_guard lock(mutex_);
    return photoPath_;
}

// Saves at once where no permission has to be asked for, and otherwise requests it and leaves the
// saving to the granted callback.
void DrToolAndroid::SaveToAlbum(const std::string& path, bool video) {
    {
        // Stored before anything is requested, because the permission callbacks receive only a
        // name and read the path and kind from here.
        std::lock_guard lock(mutex_);
        photoPath_ = path;
        photoIsVideo_ = video;
    }
    const android::JavaValue level = android::JavaClass(kBuildVersionClass).GetStatic("SDK_INT");
    const int32_t* apiLevelValue = std::get_if<int32_t>(&level);
    if (apiLevelValue == nullptr) {
        throw android::JavaException("java.lang.ClassCastException", "SDK_INT");
    }
    const int32_t apiLevel = *apiLevelValue;
    // Levels 22 and 29 save directly, while 23 to 28 do so only if the permission is already held.
    // Android asks for storage permission at run time from level 23, and from 29 an app can add
    // its own media without it. The permission is not queried outside that range.
    if (apiLevel < 23 || apiLevel > 28 ||
        android::Permission::HasUserAuthorizedPermission(kWriteExternalStorage)) {
        SDKCall("savePhotoToAlbum", {path});
        return;
    }
    // The pending request holds only a weak pointer, so it does not keep the bridge alive, and an
    // answer that comes after its release is dropped. This relies on the bridge being owned by a
    // shared_ptr; otherwise the pointer is empty from the start.
    std::weak_ptr<DrToolAndroid> self = weak_from_this();
    // Builds one callback for each outcome from a member function pointer; lock() keeps the bridge
    // alive while that function runs.
    auto forward = [self](void (DrToolAndroid::*outcome)(const std::string&)) {
        return [self, outcome](const std::string& name) {
            if (auto bridge = self.lock()) {
                ((*bridge).*outcome)(name);
            }
        };
    };
    android::Permission::RequestUserPermission(
        kWriteExternalStorage,
        {forward(&DrToolAndroid::PermissionCallbacks_PermissionGranted),
         forward(&DrToolAndroid::PermissionCallbacks_PermissionDenied),
         forward(&DrToolAndroid::PermissionCallbacks_PermissionDeniedAndDontAskAgain)});
}

void DrToolAndroid::PermissionCallbacks_PermissionGranted(const std::string&) {
    SDKCall("savePhotoToAlbum", {photoPath()});
}
void DrToolAndroid::PermissionCallbacks_PermissionDenied(const std::string&) {
    Refused();
}
void DrToolAndroid::PermissionCallbacks_PermissionDeniedAndDontAskAgain(const std::string&) {
    Refused();
}

// Both kinds of denial end here, and the stored kind selects the video or the photo event.
void DrToolAndroid::Refused() {
    bool video = false;
    {
        // The flag is copied and the lock released before the event is raised, so a handler that
        // starts another save does not meet a mutex already held.
        std::lock_guard lock(mutex_);
        video = photoIsVideo_;
    }
    if (video) {
        DrToolEvent::Instance().HandleSaveVideo(false, kPermissionDenied);
    } else {
        DrToolEvent::Instance().HandleSavePhoto(false, kPermissionDenied);
    }
}

}  // namespace DRToolCore

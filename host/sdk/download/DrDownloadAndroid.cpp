/*
 * Turns each bridge operation into a by-name Java call on one library object. The constructor
 * looks up the activity and that object first, because later calls depend on them: both Download
 * overloads send the activity as the first Java argument. Operations go through SDKCall, so a
 * caller gets no result, and a failed call shows only in the log.
 */
#include "host/sdk/download/DrDownloadAndroid.h"

#include "host/sdk/download/DownloadTexts.h"
#include "host/sdk/download/DrDownloadCallback2.h"
#include "platform/android/Player.h"
#include "platform/core/Log.h"

namespace DRDownloadCore {
namespace {

// Unwraps a Java value that must hold an object. A value of another kind and a null object pointer
// end in the same exception, with the lookup's name as its message.
std::shared_ptr<android::JavaObject> ObjectOf(const android::JavaValue& value, const char* what) {
    if (const auto* object = std::get_if<std::shared_ptr<android::JavaObject>>(&value)) {
        if (*object) {
            return *object;
        }
    }
    throw android::JavaException("java.lang.NullPointerException", what);
}

}  // namespace

DrDownloadAndroid::DrDownloadAndroid() {
    jc.emplace(android::kPlayerClass);
    activity = ObjectOf(jc->GetStatic(android::kCurrentActivityField), "currentActivity");
    jc2.emplace(kApiClass);
    api = ObjectOf(jc2->CallStatic("getInstance"), "getInstance");
    callback2 = std::make_shared<DrDownloadCallback2>();
    // Registration comes last because it needs both api and the proxy. A failure here is only
    // logged, so construction still succeeds, but then no proxy is registered.
    SDKCall(kRegisterMethod, {std::static_pointer_cast<android::JavaProxy>(callback2)});
}

void DrDownloadAndroid::SDKCall(const std::string& method, const android::JavaArgs& args) {
    try {
        api->Call(method, args);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

void DrDownloadAndroid::Download(const std::string& baseUrl, const std::string& fielRootDir,
                                 bool /*isRecordedMusic*/, const std::string& txtPath) {
    SDKCall("download", {activity, baseUrl, fielRootDir, txtPath});
}
void DrDownloadAndroid::Download(const std::string& baseUrl, const std::string& fielRootDir,
                                 const std::vector<std::string>& downloadList) {
    SDKCall("download", {activity, baseUrl, fielRootDir, downloadList});
}
void DrDownloadAndroid::CancelDownload() {
    SDKCall("cancelDownload");
}
void DrDownloadAndroid::PauseDownload() {
    SDKCall("pauseDownload");
}
void DrDownloadAndroid::SetSpeedMode(bool isLong) {
    SDKCall("setSpeedMode", {isLong});
}
void DrDownloadAndroid::onPause() {
    SDKCall("onPause");
}
void DrDownloadAndroid::onResume() {
    SDKCall("onResume");
}
void DrDownloadAndroid::onDestroy() {
    SDKCall("onDestroy");
}

}  // namespace DRDownloadCore

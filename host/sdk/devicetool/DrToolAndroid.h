// The device-tool bridge on Android: forwards each operation to the library's singleton. The
// guarded calls go through SDKCall, which logs a failing library call as an error and goes on;
// the direct ones (answers, the permission state) let the failure reach the caller.
//
// Album saves need the storage permission on API levels 23 to 28. The permission outcome
// arrives on the thread the platform reports it on, so the save's path (and whether it was a
// video) sits under the bridge's lock; a refusal reports to the slot of the save that set the
// path last (VideoEvent for a video, SavePhotoEvent otherwise).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/sdk/devicetool/ISDK.h"
#include "platform/android/Java.h"

namespace DRToolCore {

class DrAndroidWebViewCallback;
class DrAndroidToolsCallback;

class DrToolAndroid : public ISDK, public std::enable_shared_from_this<DrToolAndroid> {
public:
    // Takes the current activity and the library object ("getInstance"; a failure there leaves
    // as android::JavaException), makes the proxies, then through SDKCall registers them and the
    // activity.
    DrToolAndroid();

    void setScreenBrightness(float brightness) override;
    std::string getBrightnessMode() override;
    void setBrightnessMode(int32_t mode) override;
    void openWebView(const std::string& url, bool isNeedCloseBtn,
                     int32_t screenOrientation) override;
    void callWebView(const std::string& funcName, const std::string& callbackTag,
                     const std::string& jsonData) override;
    bool linkThirdApp(const std::string& url) override;
    bool hasWriteSettingPermission() override;
    void savePhotoToAlbum(const std::string& path) override;
    void ScheduleNotification(int32_t msgId, const std::string& title, const std::string& content,
                              int64_t delay, const std::string& iconDrawableName) override;
    void CancelNotification(int32_t msgId) override;
    void CancelAllNotification() override;
    void CreateFolder(const std::string& path) override;
    void SaveVideoToAlbum(const std::string& path) override;
    bool IsRecording() override;
    void StartRecording(const std::string& filePath, int32_t width, int32_t height, int32_t bitRate,
                        int32_t fps) override;
    void StopRecording() override;
    void DeleteFile(const std::string& filePath) override;
    void GetPermissionState(const std::string& permission) override;
    void RequestPermissions(const std::vector<std::string>& permissions) override;
    void JumpSystemSetting() override;
    bool ShouldShowRequestPermissionRationale(const std::string& permission) override;
    void SetAppIcon(const std::string& targetAliasName,
                    const std::vector<std::string>& allAliasNames) override;

    void SDKCall(const std::string& method, const android::JavaArgs& args = {});
    void SDKCallForArray(const std::string& method, const std::vector<std::string>& array);

    // The storage permission's outcomes (any thread).
    void PermissionCallbacks_PermissionGranted(const std::string& permissionName);
    void PermissionCallbacks_PermissionDenied(const std::string& permissionName);
    void PermissionCallbacks_PermissionDeniedAndDontAskAgain(const std::string& permissionName);

    std::string photoPath() const;

    std::shared_ptr<android::JavaObject> activity;
    std::shared_ptr<android::JavaObject> api;
    std::optional<android::JavaClass> jc;
    std::optional<android::JavaClass> jc2;
    std::shared_ptr<DrAndroidWebViewCallback> callback;
    std::shared_ptr<DrAndroidToolsCallback> recordCallback;

private:
    void SaveToAlbum(const std::string& path, bool video);
    void Refused();
    template <class T>
    T Direct(const std::string& method, const android::JavaArgs& args = {});

    mutable std::mutex mutex_;  // guards photoPath_ and photoIsVideo_
    std::string photoPath_;
    bool photoIsVideo_ = false;
};

}  // namespace DRToolCore

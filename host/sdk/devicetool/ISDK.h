// The interface of a device-tool bridge, its operations in slot order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DRToolCore {

// Separates callers from the platform's bridge: DrToolSDK hands out this type, and DrToolAndroid
// implements it. Operations that return a value answer at once, while recordings, album saves and
// permission requests return nothing and report later through the hub's slots. A caller should
// therefore store its listener before it starts such an operation, because a report to an empty
// slot is dropped.
class ISDK {
public:
    virtual ~ISDK() = default;
    virtual void setScreenBrightness(float brightness) = 0;
    virtual std::string getBrightnessMode() = 0;
    virtual void setBrightnessMode(int32_t mode) = 0;
    virtual void openWebView(const std::string& url, bool isNeedCloseBtn,
                             int32_t screenOrientation) = 0;
    virtual void callWebView(const std::string& funcName, const std::string& callbackTag,
                             const std::string& jsonData) = 0;
    virtual bool linkThirdApp(const std::string& url) = 0;
    virtual bool hasWriteSettingPermission() = 0;
    // A refused storage permission reports to SavePhotoEvent, whereas the video save below reports
    // to VideoEvent, so the two need separate listeners.
    virtual void savePhotoToAlbum(const std::string& path) = 0;
    virtual void ScheduleNotification(int32_t msgId, const std::string& title,
                                      const std::string& content, int64_t delay,
                                      const std::string& iconDrawableName) = 0;
    virtual void CancelNotification(int32_t msgId) = 0;
    virtual void CancelAllNotification() = 0;
    virtual void CreateFolder(const std::string& path) = 0;
    virtual void SaveVideoToAlbum(const std::string& path) = 0;
    virtual bool IsRecording() = 0;
    // Returning says nothing about success: the outcome comes as a flag through
    // StartScreenRecordEvent, and that of StopRecording through StopScreenRecordEvent.
    virtual void StartRecording(const std::string& filePath, int32_t width, int32_t height,
                                int32_t bitRate, int32_t fps) = 0;
    virtual void StopRecording() = 0;
    virtual void DeleteFile(const std::string& filePath) = 0;
    virtual void GetPermissionState(const std::string& permission) = 0;
    // The answer for the whole list comes in one report, as parallel lists of names and states.
    virtual void RequestPermissions(const std::vector<std::string>& permissions) = 0;
    virtual void JumpSystemSetting() = 0;
    virtual bool ShouldShowRequestPermissionRationale(const std::string& permission) = 0;
    virtual void SetAppIcon(const std::string& targetAliasName,
                            const std::vector<std::string>& allAliasNames) = 0;
};

}  // namespace DRToolCore

// The download bridge on Android: forwards each operation to the library's singleton through
// SDKCall, which logs a failing library call as an error and goes on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/sdk/download/ISDK.h"
#include "platform/android/Java.h"

namespace DRDownloadCore {

class DrDownloadCallback2;

class DrDownloadAndroid : public ISDK {
public:
    // Takes the current activity, the library's object by its static "getInstance" (a failure
    // there leaves as android::JavaException), makes the proxy and registers it through SDKCall.
    DrDownloadAndroid();

    void Download(const std::string& baseUrl, const std::string& fielRootDir,
                  bool isRecordedMusic, const std::string& txtPath) override;
    void Download(const std::string& baseUrl, const std::string& fielRootDir,
                  const std::vector<std::string>& downloadList) override;
    void CancelDownload() override;
    void PauseDownload() override;
    void SetSpeedMode(bool isLong) override;
    void onPause() override;
    void onResume() override;
    void onDestroy() override;

    void SDKCall(const std::string& method, const android::JavaArgs& args = {});

    std::shared_ptr<android::JavaObject> activity;
    std::shared_ptr<android::JavaObject> api;
    std::optional<android::JavaClass> jc;
    std::optional<android::JavaClass> jc2;
    std::shared_ptr<DrDownloadCallback2> callback2;
};

}  // namespace DRDownloadCore

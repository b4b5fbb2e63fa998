// The interface of a download bridge, its operations in slot order.
#pragma once

#include <string>
#include <vector>

namespace DRDownloadCore {

// DrDownloadSDK owns its bridge through this type, so the virtual destructor is needed for a reset
// to destroy the concrete bridge properly. No operation returns a result; outcomes arrive
// separately as reports to the hub.
class ISDK {
public:
    virtual ~ISDK() = default;
    virtual void Download(const std::string& baseUrl, const std::string& fielRootDir,
                          bool isRecordedMusic, const std::string& txtPath) = 0;
    virtual void Download(const std::string& baseUrl, const std::string& fielRootDir,
                          const std::vector<std::string>& downloadList) = 0;
    virtual void CancelDownload() = 0;
    virtual void PauseDownload() = 0;
    virtual void SetSpeedMode(bool isLong) = 0;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
    virtual void onDestroy() = 0;
};

}  // namespace DRDownloadCore

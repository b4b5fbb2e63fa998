// The scripts' and the host's facade of the background-download library: three setters that
// replace the hub's listeners (and never make the bridge), and the operations that reach the
// library through the bridge (made on first use, with its receiver object). Main thread.
#pragma once

#include <string>
#include <vector>

#include "host/sdk/download/DrDownloadEvent.h"

namespace DRNormalTool {

class DownloadTool {
public:
    DownloadTool() = delete;

    static void SetSingleTaskCallback(DRDownloadCore::SingleTaskDelegate singleTaskCallback);
    static void SetAllTaskCallback(DRDownloadCore::AllTaskDelegate allTaskCallback);
    static void SetProgressCallback(DRDownloadCore::ProgressDelegate progressCallback);

    static void Download(const std::string& baseUrl, const std::string& fileRootDir,
                         const std::vector<std::string>& files);
    static void CancelDownload();
    static void SetSpeedMode(bool value);
    // The application's pause, resume and quit notices.
    static void OnPause();
    static void OnResume();
    static void OnDestroy();
};

}  // namespace DRNormalTool

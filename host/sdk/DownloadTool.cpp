/*
 * Forwards each call and keeps no state: the setters move their delegates into the event hub,
 * while the transfer and lifecycle calls go to the SDK singleton.
 */
#include "host/sdk/DownloadTool.h"

#include "host/sdk/download/DrDownloadSDK.h"

namespace DRNormalTool {

using DRDownloadCore::DrDownloadEvent;
using DRDownloadCore::DrDownloadSDK;

void DownloadTool::SetSingleTaskCallback(DRDownloadCore::SingleTaskDelegate singleTaskCallback) {
    // The delegate arrives by value and is moved on, which spares a second copy.
    DrDownloadEvent::Instance().SingleTaskEvent.Set(std::move(singleTaskCallback));
}
void DownloadTool::SetAllTaskCallback(DRDownloadCore::AllTaskDelegate allTaskCallback) {
    DrDownloadEvent::Instance().AllTaskEvent.Set(std::move(allTaskCallback));
}
void DownloadTool::SetProgressCallback(DRDownloadCore::ProgressDelegate progressCallback) {
    DrDownloadEvent::Instance().ProgressEvent.Set(std::move(progressCallback));
}

void DownloadTool::Download(const std::string& baseUrl, const std::string& fileRootDir,
                            const std::vector<std::string>& files) {
    DrDownloadSDK::Instance().Download(baseUrl, fileRootDir, files);
}
void DownloadTool::CancelDownload() {
    // No task is named, so a caller cannot pick a single download to cancel through this facade.
    DrDownloadSDK::Instance().CancelDownload();
}
void DownloadTool::SetSpeedMode(bool value) {
    DrDownloadSDK::Instance().SetSpeedMode(value);
}
void DownloadTool::OnPause() {
    // The bridge's lifecycle methods start with a small letter, unlike the ones here.
    DrDownloadSDK::Instance().onPause();
}
void DownloadTool::OnResume() {
    DrDownloadSDK::Instance().onResume();
}
void DownloadTool::OnDestroy() {
    DrDownloadSDK::Instance().onDestroy();
}

}  // namespace DRNormalTool

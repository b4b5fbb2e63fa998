#include "host/sdk/DownloadTool.h"

namespace DRNormalTool {
namespace {

std::vector<std::string>& Notices() {
    static std::vector<std::string> notices;
    return notices;
}

}  // namespace

void DownloadTool::OnPause() {
    Notices().emplace_back("OnPause");
}
void DownloadTool::OnResume() {
    Notices().emplace_back("OnResume");
}
void DownloadTool::OnQuit() {
    Notices().emplace_back("OnQuit");
}
const std::vector<std::string>& DownloadTool::notices() {
    return Notices();
}
void DownloadTool::ClearNotices() {
    Notices().clear();
}

}  // namespace DRNormalTool

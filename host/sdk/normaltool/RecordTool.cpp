/*
 * Wraps the device SDK's screen recorder for scripts as static calls without state of their own. A
 * start or stop first asks the SDK whether a recording runs, then puts the caller's callback into
 * its DrToolEvent slot, and only then calls the SDK. The file path is made separately by
 * GenRecordFilePath and handed in by the caller.
 */
#include "host/sdk/normaltool/RecordTool.h"

#include "host/sdk/devicetool/DrToolSDK.h"
#include "host/sdk/normaltool/PermissionTool.h"
#include "host/sdk/normaltool/ToolFiles.h"
#include "host/shell/timers/FloatTruncation.h"
#include "platform/device/Screen.h"

namespace DRNormalTool {

using DRToolCore::DrToolEvent;
using DRToolCore::DrToolSDK;

std::string RecordTool::GenRecordFilePath() {
    // The name has one-second resolution, so two calls within the same second return the same
    // path.
    return tool_files::CreateFolder(tool_files::kRecordFolder) + "/" +
           tool_files::TimedName(".mp4");
}
void RecordTool::DelTempDir() {
    tool_files::DeleteFolder(tool_files::kRecordFolder);
}
bool RecordTool::IsRecording() {
    return DrToolSDK::Instance().IsRecording();
}

int32_t RecordTool::BitRate(int32_t width, int32_t height) {
    // Multiplying as floats keeps large sizes from overflowing int32_t. For 1080 x 1920: 2073600 /
    // 100 = 20736, x 240 = 4976640, x 7 = 34836480.
    const float product = static_cast<float>(width) * static_cast<float>(height);
    return float_truncation::ToInt32(product / 100.0f * 240.0f * 7.0f);
}

void RecordTool::StartRecording(DRToolCore::StartScreenRecordDelegate callback,
                                const std::string& filePath) {
    if (IsRecording()) {
        return;
    }
    const int32_t w = engine::Screen::width();
    const int32_t h = engine::Screen::height();
    StartRecording(std::move(callback), filePath, w, h, BitRate(w, h), 30);
}

void RecordTool::StartRecording(DRToolCore::StartScreenRecordDelegate callback,
                                const std::string& filePath, int32_t screenWidth,
                                int32_t screenHeight, int32_t bitRate, int32_t fps) {
    if (IsRecording()) {
        return;
    }
    // Set after the guard, so a refused start leaves the running recording's callback in place,
    // and before the SDK call, so an early answer already finds its listener.
    DrToolEvent::Instance().StartScreenRecordEvent.Set(std::move(callback));
    DrToolSDK::Instance().StartRecording(filePath, screenWidth, screenHeight, bitRate, fps);
}

void RecordTool::StopRecording(DRToolCore::StopScreenRecordDelegate callback) {
    if (!IsRecording()) {
        return;
    }
    DrToolEvent::Instance().StopScreenRecordEvent.Set(std::move(callback));
    DrToolSDK::Instance().StopRecording();
}

void RecordTool::CheckRecordPermission(DRToolCore::RequestPermissionDelegate callback) {
    PermissionTool::GetStateArr({"camera", "microphone"}, std::move(callback));
}
void RecordTool::RequestRecordPermission(DRToolCore::RequestPermissionDelegate callback) {
    PermissionTool::RequestMultiPermission({"camera", "microphone"}, std::move(callback));
}

}  // namespace DRNormalTool

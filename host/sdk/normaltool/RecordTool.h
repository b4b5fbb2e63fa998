// The scripts' screen recording: file paths under "Temp_Vid", start with the screen's size and
// a bit rate from it, stop, and the camera and microphone permissions.
#pragma once

#include <cstdint>
#include <string>

#include "host/sdk/devicetool/DrToolEvent.h"

namespace DRNormalTool {

class RecordTool {
public:
    RecordTool() = delete;

    // Creates the folder when missing; throws engine::IoError.
    static std::string GenRecordFilePath();
    static void DelTempDir();
    static bool IsRecording();
    // Nothing (no call, no callback) while a recording runs. The short form takes the screen's
    // size, 30 frames a second, and the bit rate w x h / 100 x 240 x 7 in single precision.
    static void StartRecording(DRToolCore::StartScreenRecordDelegate callback,
                               const std::string& filePath);
    static void StartRecording(DRToolCore::StartScreenRecordDelegate callback,
                               const std::string& filePath, int32_t screenWidth,
                               int32_t screenHeight, int32_t bitRate, int32_t fps);
    // Nothing while no recording runs.
    static void StopRecording(DRToolCore::StopScreenRecordDelegate callback);
    static void CheckRecordPermission(DRToolCore::RequestPermissionDelegate callback);
    static void RequestRecordPermission(DRToolCore::RequestPermissionDelegate callback);

    static int32_t BitRate(int32_t width, int32_t height);
};

}  // namespace DRNormalTool

/*
 * Passes brightness reads and writes to the DrToolSDK instance. The two number getters each fetch
 * the combined text and cut one field out of it, while the setters send a single value.
 */
#include "host/sdk/normaltool/BrightnessTool.h"

#include "host/sdk/devicetool/DrToolSDK.h"
#include "host/sdk/devicetool/ToolMessages.h"
#include "host/sdk/download/DownloadMessages.h"

namespace DRNormalTool {

using DRToolCore::DrToolSDK;

bool BrightnessTool::CanWriteSetting() {
    return DrToolSDK::Instance().hasWriteSettingPermission();
}
std::string BrightnessTool::GetBrightnessInfo() {
    return DrToolSDK::Instance().getBrightnessMode();
}
int32_t BrightnessTool::GetBrightnessMode() {
    const std::string text = DrToolSDK::Instance().getBrightnessMode();
    // From "1,128" field 0 is "1", so the mode is 1. GetBrightnessValue takes field 1 of a text it
    // fetches itself, so the two results may come from different moments.
    return DRDownloadCore::ParseInt32(DRToolCore::MessageField(text, 0));
}
float BrightnessTool::GetBrightnessValue() {
    const std::string text = DrToolSDK::Instance().getBrightnessMode();
    return DRToolCore::ParseSingle(DRToolCore::MessageField(text, 1));
}
void BrightnessTool::SetBrightnessMode(int32_t mode) {
    DrToolSDK::Instance().setBrightnessMode(mode);
}
void BrightnessTool::SetBrightnessValue(float bright) {
    DrToolSDK::Instance().setScreenBrightness(bright);
}

}  // namespace DRNormalTool

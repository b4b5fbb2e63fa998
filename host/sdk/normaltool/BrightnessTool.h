// The scripts' brightness tools over the device-tool bridge (made on first use).
#pragma once

#include <cstdint>
#include <string>

namespace DRNormalTool {

class BrightnessTool {
public:
    BrightnessTool() = delete;

    static bool CanWriteSetting();
    // The library's "mode,brightness" text.
    static std::string GetBrightnessInfo();
    // A new query each; a text without the field, or one that does not parse, throws.
    static int32_t GetBrightnessMode();
    static float GetBrightnessValue();
    static void SetBrightnessMode(int32_t mode);
    static void SetBrightnessValue(float bright);
};

}  // namespace DRNormalTool

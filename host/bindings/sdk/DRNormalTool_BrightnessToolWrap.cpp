// DRNormalTool.BrightnessTool: the screen's brightness and its mode.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/normaltool/BrightnessTool.h"
#include "platform/lua/LuaBinding.h"

// Publishes the brightness functions to scripts: the test for the right to write settings, the
// reads and the two writes.
void DRNormalTool_BrightnessToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = DRNormalTool::BrightnessTool;
    // A StaticLib has no class type behind it, so there are no constructor, equality or base rows
    // here.
    StaticLib(state, "BrightnessTool")
        .Function<Fn<&T::CanWriteSetting>>("CanWriteSetting")
        .Function<Fn<&T::GetBrightnessInfo>>("GetBrightnessInfo")
        .Function<Fn<&T::GetBrightnessValue>>("GetBrightnessValue")
        .Function<Fn<&T::GetBrightnessMode>>("GetBrightnessMode")
        .Function<Fn<&T::SetBrightnessValue>>("SetBrightnessValue")
        .Function<Fn<&T::SetBrightnessMode>>("SetBrightnessMode")
        .End();
}

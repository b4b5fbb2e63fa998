/*
 * Publishes the device levels to the scripts by name, from None to High, so that they need not
 * rely on raw numbers.
 */
#include "host/bindings/shell/UtilityWraps.h"
#include "host/shell/utilities/DevicePerformanceLevel.h"
#include "platform/lua/LuaBinding.h"

void DevicePerformanceLevelWrap::Register(engine::LuaState& state) {
    using Level = DevicePerformanceLevel;
    engine::bind::Enum<Level>(state, "DevicePerformanceLevel")
        .Value<Level::None>("None")
        .Value<Level::Low>("Low")
        .Value<Level::Mid>("Mid")
        .Value<Level::High>("High")
        .End();
}

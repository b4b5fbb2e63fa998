/*
 * Publishes the CPU levels to the scripts by name; the list ends at Mid, whereas
 * DevicePerformanceLevel also has High.
 */
#include "host/bindings/shell/UtilityWraps.h"
#include "host/shell/utilities/CPUPerformanceLevel.h"
#include "platform/lua/LuaBinding.h"

void CPUPerformanceLevelWrap::Register(engine::LuaState& state) {
    using Level = CPUPerformanceLevel;
    engine::bind::Enum<Level>(state, "CPUPerformanceLevel")
        .Value<Level::None>("None")
        .Value<Level::Low>("Low")
        .Value<Level::Mid>("Mid")
        .End();
}

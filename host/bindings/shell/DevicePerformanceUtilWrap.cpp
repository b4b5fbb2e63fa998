/*
 * Publishes the device and CPU grading functions and the default frame rate query as a static
 * table. The functions are called without an instance, and the level enums have their own tables,
 * registered by separate wraps.
 */
#include "host/bindings/shell/UtilityWraps.h"
#include "host/shell/utilities/DevicePerformanceUtil.h"
#include "platform/lua/LuaBinding.h"

void DevicePerformanceUtilWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    StaticLib(state, "DevicePerformanceUtil")
        .Function<Fn<&DevicePerformanceUtil::GetDevicePerformanceLevel>>(
            "GetDevicePerformanceLevel")
        .Function<Fn<&DevicePerformanceUtil::GetDeviceCPULevel>>("GetDeviceCPULevel")
        .Function<Fn<&DevicePerformanceUtil::GetDeviceLevel>>("GetDeviceLevel")
        .Function<Fn<&DevicePerformanceUtil::GetCPULevel>>("GetCPULevel")
        .Function<Fn<&DevicePerformanceUtil::GetDefaultFps>>("GetDefaultFps")
        .End();
}

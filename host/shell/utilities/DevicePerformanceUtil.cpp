/*
 * Grades the device by a chain of early exits: graphics vendor, processor count, graphics memory
 * and system memory are tested in turn, and the first decisive test settles the level. The two
 * direct queries read the profile afresh on each call, while GetDeviceLevel and GetCPULevel store
 * their answer in the static caches. The default frame rate goes through the cached processor
 * level, so it changes only after that cache does.
 */
#include "host/shell/utilities/DevicePerformanceUtil.h"

#include <string>

#include "host/shell/utilities/DevicePerformanceTexts.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"

namespace {

constexpr int32_t kIntelVendorId = 0x8086;

}  // namespace

DevicePerformanceLevel DevicePerformanceUtil::GetDevicePerformanceLevel() {
    const engine::DeviceProfile& device = engine::DeviceProfile::current();
    if (device.graphicsDeviceVendorID == kIntelVendorId) {
        return DevicePerformanceLevel::Low;
    }
    engine::Log::Info(device_texts::kCpuCores + std::to_string(device.processorCount));
    if (device.processorCount <= 4) {
        return DevicePerformanceLevel::Low;
    }
    engine::Log::Info(device_texts::kGraphicsMemory + std::to_string(device.graphicsMemorySize));
    engine::Log::Info(device_texts::kSystemMemory + std::to_string(device.systemMemorySize));
    // With 6000 of graphics memory, system memory of 8000 gives High, 7999 gives Mid and 3999
    // gives Low.
    if (device.graphicsMemorySize >= 6000) {
        if (device.systemMemorySize >= 8000) {
            return DevicePerformanceLevel::High;
        }
        return device.systemMemorySize >= 4000 ? DevicePerformanceLevel::Mid
                                               : DevicePerformanceLevel::Low;
    }
    // Graphics memory from 2000 to 5999 caps the result at Mid, however much system memory there
    // is.
    if (device.graphicsMemorySize < 2000) {
        return DevicePerformanceLevel::Low;
    }
    return device.systemMemorySize >= 4000 ? DevicePerformanceLevel::Mid
                                           : DevicePerformanceLevel::Low;
}

CPUPerformanceLevel DevicePerformanceUtil::GetDeviceCPULevel() {
    // The comparison is strict, so exactly 2000 is still Low.
    return engine::DeviceProfile::current().processorFrequency > 2000 ? CPUPerformanceLevel::Mid
                                                                      : CPUPerformanceLevel::Low;
}

DevicePerformanceLevel DevicePerformanceUtil::GetDeviceLevel() {
    // None can mark an empty cache because GetDevicePerformanceLevel never returns it.
    if (cacheDeviceLevel == DevicePerformanceLevel::None) {
        cacheDeviceLevel = GetDevicePerformanceLevel();
    }
    return cacheDeviceLevel;
}

CPUPerformanceLevel DevicePerformanceUtil::GetCPULevel() {
    if (cacheCPULevel == CPUPerformanceLevel::None) {
        cacheCPULevel = GetDeviceCPULevel();
    }
    return cacheCPULevel;
}

int DevicePerformanceUtil::GetDefaultFps() {
    return GetCPULevel() == CPUPerformanceLevel::Mid ? 60 : 30;
}

void DevicePerformanceUtil::ResetCache() {
    cacheDeviceLevel = DevicePerformanceLevel::None;
    cacheCPULevel = CPUPerformanceLevel::None;
}

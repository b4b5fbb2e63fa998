// Rates the device and its processor into small levels, once each per process for the cached
// operations, and derives the default frame rate from the processor level. Main thread only.
#pragma once

#include "host/shell/utilities/CPUPerformanceLevel.h"
#include "host/shell/utilities/DevicePerformanceLevel.h"

class DevicePerformanceUtil {
public:
    DevicePerformanceUtil() = delete;

    // Queries the device and logs what it read (up to three lines) on every call.
    static DevicePerformanceLevel GetDevicePerformanceLevel();
    static CPUPerformanceLevel GetDeviceCPULevel();
    static DevicePerformanceLevel GetDeviceLevel();
    static CPUPerformanceLevel GetCPULevel();
    // 60 for a Mid processor, else 30.
    static int GetDefaultFps();

    // Forgets both cached levels (tests).
    static void ResetCache();

    static inline DevicePerformanceLevel cacheDeviceLevel = DevicePerformanceLevel::None;
    static inline CPUPerformanceLevel cacheCPULevel = CPUPerformanceLevel::None;
};

// How capable the device is, from its graphics vendor, processor count and memory sizes.
#pragma once

#include <cstdint>

enum class DevicePerformanceLevel : int32_t { None = 0, Low = 1, Mid = 2, High = 3 };

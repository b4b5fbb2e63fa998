// How fast the processor runs, from its clock.
#pragma once

#include <cstdint>

enum class CPUPerformanceLevel : int32_t { None = 0, Low = 1, Mid = 2 };

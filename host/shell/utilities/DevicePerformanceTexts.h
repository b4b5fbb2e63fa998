// Fixed texts of the device rating.
#pragma once

namespace device_texts {

inline constexpr const char* kCpuCores = "CPU核心数:";
inline constexpr const char* kGraphicsMemory = "显存:";
inline constexpr const char* kSystemMemory = "内存:";

}  // namespace device_texts

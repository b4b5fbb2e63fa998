// Android ABI detection from the package's native-library folder, which decides between the
// 64-bit and the 32-bit script set. Recomputed and logged on every call.
#pragma once

#include <string>

class SysInfoUtil {
public:
    // The only sub-folder of the package's "lib/" folder, or "unknown".
    static std::string GetAndroidAbi();
    static bool IsAndroidArm32() { return GetAndroidAbi() == "arm"; }
    static bool IsAndroidArm64() { return GetAndroidAbi() == "arm64"; }
    static bool IsAndroidX86() { return GetAndroidAbi() == "x86"; }
    static bool IsAndroidX86_64() { return GetAndroidAbi() == "x86_64"; }
};

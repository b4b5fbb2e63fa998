// The device-utility class that answers the free space of the application's data folder, on the
// simulated Java side: static getFreeDiskspace(activity) returns a long, the free megabytes
// (2^20 bytes, rounded down) of the folder's file system, or -1 when it cannot tell.
#pragma once

#include <cstdint>
#include <string>

namespace android {

inline constexpr const char* kDiskspaceUtilClass = "qelbor.com.dr_utils.DiskspaceUtil";
inline constexpr const char* kGetFreeDiskspace = "getFreeDiskspace";

// The free megabytes of the file system holding folder, or -1.
int64_t FreeMegabytes(const std::string& folder);
// Registers the class for the data folder; registering again replaces it.
void RegisterDiskspaceUtil(std::string dataFolder);

}  // namespace android

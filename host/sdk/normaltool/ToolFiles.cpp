/*
 * Builds paths below the persistent data folder and names from the local clock. CreateFolder and
 * DeleteFolder both resolve their path through FolderPath, so they agree on the place, and both
 * turn a file system error into engine::IoError.
 */
#include "host/sdk/normaltool/ToolFiles.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/Errors.h"
#include "platform/core/WallClock.h"
#include "platform/device/DeviceProfile.h"

namespace DRNormalTool::tool_files {

std::string FolderPath(const char* folder) {
    return engine::DeviceProfile::current().persistentDataPath + "/" + folder;
}

std::string CreateFolder(const char* folder) {
    const std::string path = FolderPath(folder);
    std::error_code error;
    // A folder that already exists is no error here, so repeated calls are fine.
    std::filesystem::create_directories(path, error);
    if (error) {
        throw engine::IoError("Could not create " + path + ": " + error.message());
    }
    return path;
}

void DeleteFolder(const char* folder) {
    const std::string path = FolderPath(folder);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::filesystem::remove_all(path, error);
    }
    // Also catches a failed exists(), which returns false with the error set; a folder that is
    // merely missing sets none.
    if (error) {
        throw engine::IoError("Could not delete " + path + ": " + error.message());
    }
}

std::string TimedName(const char* extension) {
    const engine::CivilTime now = engine::WallClock::Now();
    char name[64];
    // 5 March 2024, 07:08:09 with ".mp4" gives "qorn-20240305070809.mp4".
    std::snprintf(name, sizeof name, "qorn-%04d%02d%02d%02d%02d%02d%s", now.year, now.month,
                  now.day, now.hour, now.minute, now.second, extension);
    return name;
}

int32_t NotificationId() {
    const engine::CivilTime now = engine::WallClock::Now();
    // Day 5 at 07:08:09 gives 5070809; the largest, 31235959, fits int32_t. Values repeat from
    // month to month.
    return now.day * 1000000 + now.hour * 10000 + now.minute * 100 + now.second;
}

}  // namespace DRNormalTool::tool_files

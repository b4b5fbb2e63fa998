// The facades' temporary files and names under the persistent data folder, in local time, and
// the completions they put into hub slots in place of a caller's callback.
#pragma once

#include <string>

#include <cstdint>

namespace DRNormalTool::tool_files {

inline constexpr const char* kImageFolder = "Temp_Img";
inline constexpr const char* kRecordFolder = "Temp_Vid";
inline constexpr const char* kDefaultIcon = "dr_icon_notification";

// <persistent data folder>/<folder>.
std::string FolderPath(const char* folder);
// Creates the folder when missing; throws engine::IoError.
std::string CreateFolder(const char* folder);
// Deletes the folder with its contents when it exists; throws engine::IoError.
void DeleteFolder(const char* folder);
// "qorn-yyyyMMddHHmmss" + extension, now in local time.
std::string TimedName(const char* extension);
// The local time "ddHHmmss" read as a decimal number.
int32_t NotificationId();

// A completion wrapping a caller's callback is made with the callback's own target, so that the
// hub raises it on the main thread exactly when the callback is made from a script function.
template <class Callback>
const void* TargetOf(const Callback& callback) {
    return callback.empty() ? nullptr : callback.entry(0).target;
}

}  // namespace DRNormalTool::tool_files

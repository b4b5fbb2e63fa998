// The fixed texts of the concurrent downloader, shared by the code and its tests.
#pragma once

namespace download_texts {

inline constexpr const char* kParseError = "Parse baseFileInfo error : ";
inline constexpr const char* kTempfix = ".tmp";
inline constexpr const char* kNotAddListInfo = "multifiledownloader do not add listinfo : ";
inline constexpr const char* kClearData = "multifiledownloader clear data after finished.";
inline constexpr const char* kRemoveListInfo = "multifiledownloader remove listinfo : ";
// {0} the list's name, {1} its entry count, {2} its failures.
inline constexpr const char* kListFailed =
    "{0} list {1} files download finished. {2} files failed.";
inline constexpr const char* kListCancelled = "{0} list {1} files download finished. user cancel.";

// Ours: the failures that the downloader finds itself.
inline constexpr const char* kMd5Mismatch = "md5 mismatch: expected {0}, got {1}";
inline constexpr const char* kPathOutside = "the path leaves the save folder: ";
inline constexpr const char* kBadEntry = "a download entry needs a path, a size and an md5: ";
inline constexpr const char* kBadSize = "the size is not a whole number of bytes: ";
inline constexpr const char* kTooManyBytes =
    "the sizes of the list add up past the largest count: ";
inline constexpr const char* kCancelledBeforeStart = "user cancel.";

}  // namespace download_texts

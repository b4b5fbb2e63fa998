// Fixed texts and names of the web loader and the notice-picture loader.
#pragma once

namespace web_texts {
// Web loader.
inline constexpr const char* kWWWLoaderSingleton = "WWWLoader is singleton.";
inline constexpr const char* kLoadError = "www load resource error: ";
inline constexpr const char* kFileNotFound = "LoadFile: could not found file: ";
inline constexpr const char* kFileScheme = "file://";

// Notice pictures.
inline constexpr const char* kCacheFolder = "imgCache";
inline constexpr const char* kNoticeFolderPrefix = "notice_";
inline constexpr const char* kCacheFile = "cache file: ";
inline constexpr const char* kWriteFailedHead = "[ERROR] write ";
inline constexpr const char* kWriteFailedTail = " failed \n";
inline constexpr const char* kDownloadError = "[ERROR] download error url : ";
inline constexpr const char* kUnloadPic = "unload pic : ";
inline constexpr const char* kClearCacheFile = "clear cache file: ";
// Our own: names from server data that would leave the notice folder, and cache upkeep faults.
inline constexpr const char* kUnsafePicturePath =
    "[ERROR] notice picture refused, its key, version or file name is not a plain name: ";
inline constexpr const char* kClearCacheFailed = "[ERROR] clear cache file failed: ";
inline constexpr const char* kVersionListTooShort =
    "ClearCache: versionList holds fewer entries than noticeKeyList";
}  // namespace web_texts

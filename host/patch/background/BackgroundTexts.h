// The background download's fixed texts and file names.
#pragma once

namespace DramSel::CarvoskRuntime::background_texts {

inline constexpr const char* kListFile = "DownloadForBackgroundList.txt";
inline constexpr const char* kForceFile = "ForceBGDownloadConfig.txt";
inline constexpr const char* kForceText = "true";

// The Part's eight log texts (the first with a full-width colon).
inline constexpr const char* kUrl = "BGDownload Url ：";
inline constexpr const char* kFail = "BGDownload fail:";
inline constexpr const char* kAllTaskEnd = "BGDownload all task end:";
inline constexpr const char* kCloseError = "BGDownload CloseCachedStreamWriter Error:";
inline constexpr const char* kCloseEnd = "BGDownload CloseCachedStreamWriter end";
inline constexpr const char* kListDeleted = "BGDownload File.Delete DownloadForBackgroundList";
inline constexpr const char* kFinishTag = "BGDownload SetAllTaskFinishTag";
inline constexpr const char* kRetryCount = "BGDownload re try count:";

// Ours: the cases the Part leaves undefined or unsafe.
inline constexpr const char* kNoServer = "BGDownload no CDN address for group ";
inline constexpr const char* kRefusedLine = "BGDownload line refused: ";
inline constexpr const char* kNotHanded = "BGDownload report for a file not handed over: ";
inline constexpr const char* kRecordError = "BGDownload recording a file failed: ";
inline constexpr const char* kVersionError = "BGDownload UpdateVersionFile Error:";

}  // namespace DramSel::CarvoskRuntime::background_texts

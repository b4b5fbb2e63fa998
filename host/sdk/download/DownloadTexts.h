// The background-download bridge's fixed texts and the names it shares with the library.
#pragma once

namespace DRDownloadCore {

inline constexpr const char* kApiClass = "com.dr.download.impl.Api";
// Ours: the library's callback interface and its registration method (see docs/android.md).
inline constexpr const char* kCallbackInterface = "com.dr.download.impl.DownloadCallback";
inline constexpr const char* kRegisterMethod = "setDownloadCallback";
// The receiver object's name is this prefix and the engine's type name of a scene object.
inline constexpr const char* kReceiverPrefix = "DRDownload_";

inline constexpr const char* kSingleTaskEventNull = "SingleTaskEvent == null";
inline constexpr const char* kAllTaskEventNull = "AllTaskEvent == null";
inline constexpr const char* kProgressEventNull = "ProgressEvent == null";

inline constexpr const char* kNotANumber = "Input string was not in a correct format.";
inline constexpr const char* kOutOfRange = "Value was either too large or too small for its type.";

}  // namespace DRDownloadCore

// The device-tool bridge's fixed texts and the names it shares with the library.
#pragma once

namespace DRToolCore {

// Holds the strings that the bridge, the proxies, the hub and the parsers use. The Java names are
// looked up at run time, so a misspelling compiles and fails only on the device. The remaining
// texts go into logs, exceptions or results.
inline constexpr const char* kUtilApiClass = "com.dr.util.impl.UtilApi";
inline constexpr const char* kWebViewCallbackInterface = "com.dr.webview.WebViewMsgCallback";
inline constexpr const char* kToolsCallbackInterface = "com.dr.util.impl.ToolsCallback";
// The dollar sign is Java's binary name separator for a nested class; a dot there would not find
// VERSION.
inline constexpr const char* kBuildVersionClass = "android.os.Build$VERSION";
inline constexpr const char* kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
// The receiver object's name is this prefix and the engine's type name of a scene object.
inline constexpr const char* kReceiverPrefix = "DRTool_";

inline constexpr const char* kPermissionDenied = "Permission Denied";

// Each of these is paired by hand with its slot in DrToolEvent.cpp; the compiler won't notice a
// swapped pair.
inline constexpr const char* kBrightnessModeNull = "BrightnessMode == null";
inline constexpr const char* kWebViewMsgEventNull = "WebViewMsgEvent == null";
inline constexpr const char* kWebViewCloseEventNull = "WebViewCloseEvent == null";
inline constexpr const char* kSavePhotoEventNull = "SavePhotoEvent == null";
inline constexpr const char* kStartScreenRecordEventNull = "StartScreenRecordEvent == null";
inline constexpr const char* kStopScreenRecordEventNull = "StopScreenRecordEvent == null";
inline constexpr const char* kRequestPermissionEventNull = "RequestPermissionEvent == null";
// Begins with a small letter, unlike the slot VideoEvent, which matters when searching logs by
// exact case.
inline constexpr const char* kVideoEventNull = "videoEvent == null";
inline constexpr const char* kPermissionStateEventNull = "PermissionStateEvent == null";

// ParseBoolean puts the rejected text in place of {0}, so the placeholder must stay.
inline constexpr const char* kNotABoolean = "String '{0}' was not recognized as a valid Boolean.";
inline constexpr const char* kNotANumber = "Input string was not in a correct format.";
inline constexpr const char* kOutOfRange = "Value was either too large or too small for a Single.";

}  // namespace DRToolCore

// Fixed texts of the debug console and the frame-rate panel.
#pragma once

namespace DebugTexts {

inline constexpr const char* kSingleton = "DebugMgr is singleton.";
// The colour tags are rich-text markup inside the string, so each text that opens a tag also has
// to close it.
inline constexpr const char* kCacheCleared = "<color=#FF0000>clear cached files done.</color>";
// An exception entry: {0} "Exception", {1} the message; no line break follows it.
inline constexpr const char* kExceptionOpen = "<color=red>";
inline constexpr const char* kExceptionClose = "</color>";
inline constexpr const char* kOverlayCanvasTag = "OverlayCanvas";
inline constexpr const char* kScrollView = "UIDebug";
inline constexpr const char* kLogs = "logs";
inline constexpr const char* kAutoScrollToggle = "auto_scroll_toggle";
inline constexpr const char* kClearButton = "ctrls/clear_button";
inline constexpr const char* kHideButton = "ctrls/hide_button";
inline constexpr const char* kPauseToggle = "ctrls/pause_toggle";
inline constexpr const char* kCacheButton = "clear_button";
// ShowFps looks this whole path up first, then splits it at the last slash into the parent
// "Overlay/UIOverlay" and the child "FpsPanel", so it must keep at least one slash.
inline constexpr const char* kFpsPanel = "Overlay/UIOverlay/FpsPanel";

// "<color=#{0}>FPS:{1:F2}</color>\n<color=#{2}>Worst:{3:F2}</color>", in pieces.
inline constexpr const char* kFpsOpen = "<color=#";
// The leading bracket ends the tag that kFpsOpen starts, with the colour digits set between the
// two.
inline constexpr const char* kFpsLabel = ">FPS:";
// Ends the first colour, breaks the line and starts the second tag, which waits for its digits.
inline constexpr const char* kFpsBreak = "</color>\n<color=#";
inline constexpr const char* kWorstLabel = ">Worst:";
inline constexpr const char* kFpsClose = "</color>";

// Eight hex digits, red, green, blue, alpha, without "#": the pieces placed before them already
// end in it.
inline constexpr const char* kRateGreen = "00ff00ff";
inline constexpr const char* kRateCyan = "00ffffff";
inline constexpr const char* kRateYellow = "ffff00ff";
inline constexpr const char* kRateRed = "ff0000ff";

}  // namespace DebugTexts

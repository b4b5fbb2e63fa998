// Fixed texts of the entry component.
#pragma once

namespace startup_texts {

inline constexpr const char* kFpsLimitKey = "fps_limit";
inline constexpr const char* kHighKeyword = "HIGH_DEVICE_PERFORMANCE";
inline constexpr const char* kLowKeyword = "LOW_DEVICE_PERFORMANCE";

inline constexpr const char* kOverlayCamera = "OverlayCamera";
inline constexpr const char* kSplashPanelPath = "OverlayCamera/Overlay/UIMain/SplashPanel";
inline constexpr const char* kSplashShown = "splash panel shown";
inline constexpr const char* kSplashRemoved = "splash panel removed";
// Below "OverlayCamera".
inline constexpr const char* kSplashPanelChild = "Overlay/UIMain/SplashPanel";

inline constexpr const char* kOnApplicationExit = "OnApplicationExit";
inline constexpr const char* kOnApplicationPause = "OnApplicationPause";
inline constexpr const char* kOnReceiveMemoryWarning = "OnReceiveMemoryWarning";

// Seconds a start-up step may go without continuing before the chain reports it.
inline constexpr float kStallSeconds = 30.0f;
inline constexpr const char* kStallWarning = "start-up step has not continued after 30 seconds: ";

}  // namespace startup_texts

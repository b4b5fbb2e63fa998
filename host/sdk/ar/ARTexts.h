// Fixed texts of the AR components: the log lines the scripts' tools look for, and the errors
// for a scene that lacks what the placement needs.
#pragma once

namespace ar_texts {

inline constexpr const char* kPaused = "AR____________暂停";
inline constexpr const char* kPlaneCheckStopped = "AR_____________停止平面检测";
inline constexpr const char* kPlaneCheckResumed = "AR_____________恢复平面检测";
inline constexpr const char* kPlaneCheckModeSet = "AR_____________设置平面检测模式";

inline constexpr const char* kOriginPath = "AR/XR Origin";
inline constexpr const char* kSessionPath = "AR/AR Session";

// Followed by the scene object's path.
inline constexpr const char* kObjectMissing = "ARHelper.Init: scene object not found: ";
// Followed by the component's kind, " on " and the scene object's path.
inline constexpr const char* kComponentMissing = "ARHelper.Init: component not found: ";
inline constexpr const char* kNoTemplate =
    "ARHelper: no template object (tplObject) to place; nothing placed";

}  // namespace ar_texts

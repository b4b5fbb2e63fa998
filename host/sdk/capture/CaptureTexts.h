// The fixed messages of screen capture and camera preview.
#pragma once

namespace capture_texts {

inline constexpr const char* kCaptureFailed = "DRScreenShoter 截取屏幕失败!";
inline constexpr const char* kWriteFailed = "DRScreenShoter 写出截图失败!";
inline constexpr const char* kSnapshotSingleton = "SnapshotMgr is singleton.";
inline constexpr const char* kNoCamera = "没有摄像头设备";
inline constexpr const char* kCameraStartFailed = "相机初始化失败";
inline constexpr const char* kSaveFailed = "保存图片失败!";

}  // namespace capture_texts

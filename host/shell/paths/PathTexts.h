// Fixed texts of path resolution, packaged files and the install-time asset pack.
#pragma once

namespace path_texts {
inline constexpr const char* kWrongShortPath = "GetShortAssetBundle wrong path: ";
inline constexpr const char* kUnsupportedPlatform = "Do not support this platform.";
inline constexpr const char* kPathMgrSingleton = "PathMgr is singleton.";
inline constexpr const char* kAssetPackExists = "PathAssetPackUtil Already Exist!";
}  // namespace path_texts

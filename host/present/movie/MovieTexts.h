// The movie components' fixed texts.
#pragma once

namespace movie_texts {

// Log prefix; GetPackPath appends the full path directly.
inline constexpr const char* kPersistentPath = "persisten path : ";
inline constexpr const char* kLocalPath = "localPath : ";
inline constexpr const char* kUsePersistent = "use persistent path";
inline constexpr const char* kUseLocal = "use local path";
// Goes between the root folder and the pack path.
inline constexpr const char* kBundleFolder = "AssetBundles/";

}  // namespace movie_texts

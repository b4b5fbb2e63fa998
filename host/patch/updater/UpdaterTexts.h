// The fixed texts of the bundle update system's front of the concurrent downloader, shared by
// the code and its tests.
#pragma once

namespace updater_texts {

inline constexpr const char* kLaunchUpdate = "LaunchUpdate";
inline constexpr const char* kUpdateFail = "update {0} fail:{1} msg:{2}";
inline constexpr const char* kUpdateEnd = "update file end,result:{0}";

// Ours.
inline constexpr const char* kGroupAddedTwice = "the group is in the update info already: ";
inline constexpr const char* kNoSuchGroup = "no resource group is named ";
inline constexpr const char* kNoCdnAddress = "the CDN list holds no address";
inline constexpr const char* kBadCdnAddress =
    "the CDN address does not resolve the platform folder as an absolute URI: ";
inline constexpr const char* kNoDownloader = "no concurrent downloader has woken";

}  // namespace updater_texts

// The fixed texts of a group's verification, repair and deletion of cached files, shared by the
// code and its tests.
#pragma once

namespace verify_texts {

// The full check and the refetch of the server list
inline constexpr const char* kVerifyStartRequest = "Verify Start Request Hashes.";
inline constexpr const char* kVerifyStartVerify = "Verify Start Verify Resources.";
inline constexpr const char* kVerifyHashesFile = "verify hashes file, download[{0}]: {1}";
inline constexpr const char* kServerListUnreachable = "请求不到服务器文件,将使用本地校验修复";

// Checking the whole cached list
inline constexpr const char* kBrokenFile =
    "path:{0} recordSize:{1} trueSize:{2} recordMd5:{3} trueMd5:{4}";
inline constexpr const char* kMissingFile = "path:{0}";
inline constexpr const char* kVerifyDone = "verify done";

// Checking named files
inline constexpr const char* kNoCachedList = "skip verify file arr,cache hash not exist.";
inline constexpr const char* kNoHashRecord = "skip verify no hash record file:";
inline constexpr const char* kSameMd5 = "skip verify same md5 file:";
inline constexpr const char* kNoFileBroken = "skip verify file arr,no file broken.";

// Deleting cached files
inline constexpr const char* kLineCountChange = "hash line count change:{0} to {1}";
inline constexpr const char* kRewriteVersion = "rewrite version:";
inline constexpr const char* kRewriteHash = "rewrite hash:";
inline constexpr const char* kSetGroupState = "set group state:{0}";

// Ours: lines and names whose path could leave the bundle folder.
inline constexpr const char* kServerLineRefused =
    "server hash line outside the bundle folder not cached: ";
inline constexpr const char* kLineNotVerified =
    "hash line outside the bundle folder not verified: ";
inline constexpr const char* kFileNotDeleted =
    "cached file outside the bundle folder not deleted: ";
// Ours: a rewrite of the cached list that failed; the check goes on with the list as it was.
inline constexpr const char* kRewriteFailed = "verify could not rewrite the cached hash list: ";

}  // namespace verify_texts

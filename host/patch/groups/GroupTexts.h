// The fixed texts of the resource groups and the update system's instance, shared by the code
// and its tests.
#pragma once

namespace group_texts {

// Carvosk: waking and the CDN list
inline constexpr const char* kSingleton = "Carvosk is singleton.";
inline constexpr const char* kCreateDownloadMgr = "Create All DownloadMgr, tempPath:";
inline constexpr const char* kAddMajorGroup = "加入主资源:";
inline constexpr const char* kSwitchPackageFlag = "Switch package flag:";
inline constexpr const char* kDeleteVersionFile = "del var file : ";

// Moving a group's lines out of the default group's cached hash list
inline constexpr const char* kStartMove = "start move hash:";
inline constexpr const char* kHashExists = "hash already exist, skip move.";
inline constexpr const char* kDefaultHashPath = "default hash path:";
inline constexpr const char* kDefaultHashMissing = "default hash file not exist,skip move.";
inline constexpr const char* kFindLineCount = "find line count:";
inline constexpr const char* kWriteFinish = "create and write finish:";
inline constexpr const char* kDefaultLineCount = "default line count:";
inline constexpr const char* kRewriteFinish = "rewrite finish:";
inline constexpr const char* kEndMove = "end move hash:";
// Ours: the move of a group that the settings lack, or without a default group.
inline constexpr const char* kMoveGroupMissing =
    "move hash skipped, no such group in the settings: ";
inline constexpr const char* kMoveNoHashFile =
    "move hash skipped, the group's settings name no hash list: ";

// GroupOtherHelper
inline constexpr const char* kValidOtherGroupCount = "valid other group count:{0}";

// The settings assets
inline constexpr const char* kSaveDataPath = "CKCaches/SaveData";
inline constexpr const char* kResourcesFolder = "Assets/Resources/";
inline constexpr const char* kSettingsMissing = "the settings asset is missing: ";
inline constexpr const char* kSettingsMalformed = "the settings asset is malformed: ";

}  // namespace group_texts

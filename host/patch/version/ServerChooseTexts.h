// The fixed texts of the gateway chooser and its entries, shared by the code and its tests.
#pragma once

namespace server_choose_texts {

// ServerChooseMgr::configName starts with this text.
inline constexpr const char* kConfigName = "ServerInfo";
// Starting value of ServerChooseMgr::SERVER_SAVE_KEY, which is not const and can be replaced at
// run time, so code needs to read the key through that member.
inline constexpr const char* kServerSaveKey = "ServerChooseMgr.SERVER_SAVE_KEY";
inline constexpr const char* kLastServerTitleKey = "ServerChooseMgr.LAST_SERVER_TITLE_KEY";
// Stands for "no fixed CDN" in memory and in text: ServerInfo's constructor stores it for an empty
// address, CheckNeedFixCDN compares against it and ToString writes it out. After a change of this
// word, lists saved with the old one would count as naming a CDN.
inline constexpr const char* kNoFixedCdn = "none";

inline constexpr const char* kChoosePanel = "ServerChoosePanel";
inline constexpr const char* kAddPanel = "ServerAddPanel";
inline constexpr const char* kContent = "server_view/view_port/content";
inline constexpr const char* kItemTpl = "res/item";
inline constexpr const char* kItemName = "name_txt";
inline constexpr const char* kSureBtn = "sure_btn";
inline constexpr const char* kDelBtn = "DelBtn";
inline constexpr const char* kAddBtn = "AddBtn";
inline constexpr const char* kFileRecordBtn = "FileRecordBtn";
inline constexpr const char* kAddTitle = "Title";
inline constexpr const char* kAddServer = "Server";
inline constexpr const char* kAddPort = "Port";
inline constexpr const char* kAddResource = "Resource";
inline constexpr const char* kAddConfirm = "ConfirmBtn";
inline constexpr const char* kAddCancel = "CancelBtn";

// {0} takes the current choice and {1} the last one, each inside a colour tag that must stay
// paired.
inline constexpr const char* kSwitchDialog =
    "当前选择的网关和上次不同，将会清理掉本地缓存！\n<color=yellow>当前选择:{0}</color>,\n"
    "<color=blue>上次选择:{1}</color>\n点击取消会自动恢复上次选择\n确定要切换网关吗？";
inline constexpr const char* kChosen = "选择：";

// Warnings for entries that cannot be read (followed by the line or piece).
inline constexpr const char* kBadInstallLine =
    "ServerInfo: a line whose port is no 32-bit number is skipped: ";
// FromSavedText appends the whole piece directly, hence the colon and blank at the end.
inline constexpr const char* kBadSavedPiece =
    "ServerChooseMgr: a saved gateway whose port is no 32-bit number is skipped: ";

}  // namespace server_choose_texts

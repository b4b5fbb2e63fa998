// The fixed texts of the mainland publisher's SDK bridge.
#pragma once

namespace vorrenta_texts {

// Chinese progress text for a login on an internal build ("内部包").
inline constexpr const char* kInnerLogin = "内部包登陆.....";
// Tells apart two returns to the login screen: this text says the SDK is logged out too, while
// kClearLogin says it is not.
inline constexpr const char* kLocalLogout = "退出到登录界面 (登出sdk)";
inline constexpr const char* kClearLogin = "退出到登录界面 (不登出sdk)";
inline constexpr const char* kServerIdLog = "++ serverId :";
inline constexpr const char* kShareFrom = "share.game.app.quintara";
inline constexpr const char* kGamePagePath = "/kvrs/";
inline constexpr const char* kServicePagePath = "/sdk/aihelp/";

inline constexpr const char* kInitSuccess = "SDK初始化成功";
inline constexpr const char* kInitFailedLog = "SDK初始化失败";
// Same words as kInitFailedLog, but ending in a full-width colon so that a reason can follow;
// kLoginFailedBox and kLoginFailed differ in the same way.
inline constexpr const char* kInitFailedBox = "SDK初始化失败：";
inline constexpr const char* kTapTap = "taptap ";
// A successful SDK login has two texts: this one says the gateway login starts, and kKept says the
// login screen is not open and the login data has been saved.
inline constexpr const char* kHandOver = "SDK登陆成功 开始登陆网关.......................";
inline constexpr const char* kKept =
    "SDK登陆成功 不在登陆界面 登陆数据已保存.......................";
inline constexpr const char* kCloseLogin = "关闭登陆窗口";
// Names the player's own cancelling as the cause, unlike the general kLoginFailed.
inline constexpr const char* kCancelled = "SDK登录失败：玩家取消";
inline constexpr const char* kYybError = "yyb  error msg :";
inline constexpr const char* kLoginFailedBox = "SDK登陆失败：";
inline constexpr const char* kLoginFailed = "SDK登陆失败";
inline constexpr const char* kLogoutDone = "SDK登出成功";
inline constexpr const char* kAccountInvalid = "账户失效";
inline constexpr const char* kPaySuccess = "支付成功 ";
inline constexpr const char* kSwitchUrl = "switch url // url:";
inline constexpr const char* kSwitchUrlError = "switch url erro // ";
inline constexpr const char* kLicenceFailed = "显示协议失败";
inline constexpr const char* kPrivateFailed = "显示隐私失败";
inline constexpr const char* kShareSuccess = "Share success ： ";
inline constexpr const char* kShareFailed = "Share failed : ";

// Settings of the edition that the bridge needs
inline constexpr const char* kNoSetting = "the edition settings asset has no ";

}  // namespace vorrenta_texts

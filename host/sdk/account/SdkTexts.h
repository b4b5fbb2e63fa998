// The fixed texts the account SDK managers share.
#pragma once

namespace sdk_texts {

inline constexpr const char* kJsonToDictionaryFailed = "json 转 dictionary 异常";
inline constexpr const char* kSameKey = "An item with the same key has already been added. Key: ";
inline constexpr const char* kDeepLinkTooFewPairs =
    "the deep link has no '?' followed by two '&'-ended pairs";
inline constexpr const char* kDeepLinkPairWithoutValue = "a pair of the deep link has no '='";
// {0} the method name, {1} the argument's size (the argument itself may carry ids or signatures).
inline constexpr const char* kCallLine = " +++ call sdk func {0} >> {1}";
inline constexpr const char* kNoActivity = "the player class holds no current activity";
inline constexpr const char* kInLoginScene = "InLoginScene";
inline constexpr const char* kGoLoginScene = "GoLoginScene";

// The login state machine's log lines, the same for every manager.
inline constexpr const char* kNotInited = "尚未初始化sdk.....";
inline constexpr const char* kLogging = "正在登陆中.....";
inline constexpr const char* kGatewayLogging = "Sdk 登陆成功 网关登陆中.............";
inline constexpr const char* kGatewayRetry = "网关登陆失败 尝试重新登陆网关......";
inline constexpr const char* kAllLogined = "已经登陆sdk & 网关.....";
inline constexpr const char* kTryLogin = "sdk已经登陆 登陆网关中....................";
inline constexpr const char* kGatewayLogined = "网关登陆成功.................";
inline constexpr const char* kGatewayFailed = "网关登陆失败.................";
inline constexpr const char* kTimerEnded =
    "登陆计时结束...........................................";
inline constexpr const char* kTimedOut = "登陆超时...........................................";
inline constexpr const char* kAlreadyLogined = "已经登陆过SDK..........................";

}  // namespace sdk_texts

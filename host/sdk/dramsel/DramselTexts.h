// The fixed texts of the maker's account SDK bridge.
#pragma once

namespace dramsel_texts {

// Activity methods
inline constexpr const char* kInit = "Init";
// These are plain strings, so the compiler does not catch a misspelling or a changed capital.
inline constexpr const char* kLogin = "Login";
inline constexpr const char* kLogout = "Logout";
inline constexpr const char* kEvent = "Event";
inline constexpr const char* kPay = "Pay";
inline constexpr const char* kShare = "Share";
inline constexpr const char* kDelete = "Delete";
inline constexpr const char* kQuery = "Query";

// Platform keys of the bind record
inline constexpr const char* kApple = "applestore";
// The four keys have the same values as APPLE, FACEBOOK, GOOGLE and PHONE in
// DramselSdkUserBindInfo, which FieldOf compares exactly; the two sets are separate literals and
// must change together.
inline constexpr const char* kFacebook = "facebook";
inline constexpr const char* kGoogle = "google";
inline constexpr const char* kPhone = "phone";
// SetBindInfo appends the platform key straight to this text.
inline constexpr const char* kNotSupported = "this platform is not supported";

inline constexpr const char* kPlatform = "dramseltw";
inline constexpr const char* kServerName = "dramsel区";

inline constexpr const char* kStartLogin = "开始登陆.....";
inline constexpr const char* kPayId = "id : ";
inline constexpr const char* kQueryLog = "Query : ";

// Logs of the receiver
inline constexpr const char* kInited = "初始化成功";
inline constexpr const char* kLoginSuccess = "登陆成功";
// The texts that end in a colon leave room for a detail after them; kUserInfoFailed has none and
// is complete as it stands.
inline constexpr const char* kLoginFailed = "登陆失败：";
inline constexpr const char* kLogoutSuccess = "登出成功";
inline constexpr const char* kLogoutFailed = "登出失败：";
inline constexpr const char* kPaySuccess = "支付成功";
inline constexpr const char* kPayFailed = "支付失败:";
inline constexpr const char* kUserInfoSuccess = "获取用户信息成功";
inline constexpr const char* kUserInfoFailed = "获取用户信息失败";
inline constexpr const char* kBindSuccess = "绑定用户信息成功";
inline constexpr const char* kBindFailed = "绑定失败：";
inline constexpr const char* kUnbindSuccess = "解绑用户信息成功";
inline constexpr const char* kUnbindFailed = "解绑失败：";
inline constexpr const char* kOnDeepLinking = "OnDeepLinking......................";
// The trailing space separates the member name that is to follow.
inline constexpr const char* kMissingMember = "the message lacks the required member ";
inline constexpr const char* kNotAnArray = "the product answer is not a JSON array of objects";
// DramSelSdkProduct keeps pricem as int64_t, so a value above 9223372036854775807 cannot be held.
inline constexpr const char* kBadPricem = "the product's pricem is not a 64-bit integer";

}  // namespace dramsel_texts

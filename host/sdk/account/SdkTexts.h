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

}  // namespace sdk_texts

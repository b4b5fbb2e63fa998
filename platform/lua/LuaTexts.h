// Fixed texts of the Lua binding runtime: the messages scripts and host code match on, in one
// place so the code and the tests quote the same text. "{0}" and "{1}" are filled by Format.
#pragma once

#include <string>
#include <string_view>

namespace engine::lua_texts {

inline constexpr std::string_view kCreateTableFail = "create table {0} fail";
inline constexpr std::string_view kNoModuleOpen = "no module table is open to register {0} in";
inline constexpr std::string_view kNoOverload = "no overload for method takes '{0}' arguments";
inline constexpr std::string_view kInvalidArguments = "invalid arguments to method: ";
inline constexpr std::string_view kInvalidCtorArguments = "invalid arguments to ctor method: ";
inline constexpr std::string_view kAttemptToIndex = "attempt to index ";
inline constexpr std::string_view kOnNilValue = " on a nil value";
inline constexpr std::string_view kExpectedGot = "{0} expected, got {1}";
inline constexpr std::string_view kNoValue = "no value";
inline constexpr std::string_view kCastFailure = "cannot cast {0} to {1}";
inline constexpr std::string_view kFunctionDisposed = "the script function has been disposed";
inline constexpr std::string_view kNoCreator = "no creator is registered for the callback type {0}";
inline constexpr std::string_view kNotCallbackType = "{0} is not a callback type";
inline constexpr std::string_view kCannotCombine = "callbacks of type {0} cannot be combined";
inline constexpr std::string_view kNotCallable = "{0} cannot be called from scripts";
inline constexpr std::string_view kReadOnly = "{0} is read-only";
inline constexpr std::string_view kNoMember = "{0} has no field or property {1}";
inline constexpr std::string_view kArrayIndex = "array index {0} is out of range";
inline constexpr std::string_view kMissingFunction = "script function {0} does not exist";
inline constexpr std::string_view kUnknownFailure = "unknown host failure";
inline constexpr std::string_view kStateFailed = "cannot create the script state";

// Replaces "{0}" and "{1}" in text.
std::string Format(std::string_view text, std::string_view a, std::string_view b = {});

}  // namespace engine::lua_texts

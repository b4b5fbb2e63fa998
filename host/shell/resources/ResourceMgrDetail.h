// Helpers shared by the resource manager's sources (not part of its interface).
#pragma once

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "host/shell/resources/ResourceTexts.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"

namespace resource_detail {

// Bundle paths compare in lower case (ASCII, as the manifest writes them).
inline std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return lower;
}

// Calls a caller's callback; a failure is logged to the script runtime's logger as its message,
// "\n" and its stack trace, and goes no further, so the manager's bookkeeping carries on.
template <class Callback, class... Values>
void Deliver(const Callback& callback, const Values&... values) {
    if (callback.empty()) {
        return;
    }
    using resource_texts::kFailureSeparator;
    try {
        callback.Invoke(values...);
    } catch (const engine::LuaException& error) {
        engine::LuaLog::Error(std::string(error.what()) + kFailureSeparator + error.traceback());
    } catch (const std::exception& error) {
        engine::LuaLog::Error(std::string(error.what()) + kFailureSeparator);
    } catch (...) {
        engine::LuaLog::Error(std::string(resource_texts::kUnknownFailure) + kFailureSeparator);
    }
}

}  // namespace resource_detail

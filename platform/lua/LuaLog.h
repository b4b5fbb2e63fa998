// The binding runtime's own logger, shared by the host and the scripts (the scripts' print
// writes to it). Switchable: while it is off, info and warning messages are dropped; errors are
// always written. One line per message on stderr unless a writer is set (tests capture with it).
#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LuaLogLevel { Info, Warning, Error };

class LuaLog {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LuaLogLevel level, std::string_view text);

    // On by default.
    static void SetEnabled(bool enabled);
    static bool enabled();

    // Replaces the stderr output; an empty function restores it. The writer gets the text as
    // logged, without prefix.
    static void SetWriter(std::function<void(LuaLogLevel, std::string_view)> writer);
};

}  // namespace engine

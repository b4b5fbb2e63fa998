/*
 * Filters, formats and writes the runtime's messages. The level shortcuts all lead into Write,
 * which checks the switch, takes the lock and passes the text either to the writer or to stderr.
 * The switch is atomic and read before the lock, so a dropped message never waits for another
 * thread.
 */
#include "platform/lua/LuaLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;  // guards writer and the stderr lines; the state is prepared on a worker
    std::function<void(LuaLogLevel, std::string_view)> writer;
    std::atomic<bool> enabled{true};
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LuaLogLevel level) {
    switch (level) {
        case LuaLogLevel::Info:
            return "[lua] ";
        case LuaLogLevel::Warning:
            return "[lua warning] ";
        case LuaLogLevel::Error:
            return "[lua error] ";
    }
    // Reached only by a value outside the enumerators.
    return "[lua] ";
}

}  // namespace

void LuaLog::Info(std::string_view text) {
    Write(LuaLogLevel::Info, text);
}
void LuaLog::Warning(std::string_view text) {
    Write(LuaLogLevel::Warning, text);
}
void LuaLog::Error(std::string_view text) {
    Write(LuaLogLevel::Error, text);
}

void LuaLog::Write(LuaLogLevel level, std::string_view text) {
    auto& state = State();
    // Relaxed order is enough, as no other data is published through this flag.
    if (level != LuaLogLevel::Error && !state.enabled.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(state.mutex);
    if (state.writer) {
        // Runs with the mutex held, and the mutex is not recursive: a writer must not log or call
        // SetWriter itself.
        state.writer(level, text);
        return;
    }
    // One line per message: embedded line breaks are shown escaped.
    std::string line = Prefix(level);
    // Carriage returns are dropped, so a Windows line break shows as a single escaped \n.
    for (char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c != '\r') {
            line += c;
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void LuaLog::SetEnabled(bool enabled) {
    State().enabled.store(enabled);
}
bool LuaLog::enabled() {
    return State().enabled.load();
}

void LuaLog::SetWriter(std::function<void(LuaLogLevel, std::string_view)> writer) {
    // Waits for a write in progress, so the old writer is no longer running when this returns.
    std::lock_guard lock(State().mutex);
    State().writer = std::move(writer);
}

}  // namespace engine

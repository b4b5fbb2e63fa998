// The engine log: info, warning, error and exception messages, one line each on stderr, and a
// log-message event (text, stack, type) for listeners such as the debug console. Messages logged
// on other threads reach the listeners on the main thread, when the frame loop delivers them.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/Callback.h"

namespace engine {

// The engine's message types, in the engine's order.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Lowest severity written to stderr.
enum class LogLevel { Info = 0, Warning = 1, Error = 2, None = 3 };

class Log {
public:
    using MessageSignature = void(const std::string& text, const std::string& stack, LogType type);
    using MessageEvent = Event<MessageSignature>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text, std::string_view stack = {});
    static void Exception(const std::exception& error);
    static void Write(LogType type, std::string_view text, std::string_view stack = {});

    // Listeners run on the main thread only.
    static MessageEvent& messageReceived();

    // Runs the listeners for messages queued by other threads; the frame loop calls it.
    static void DeliverQueued();

    static void SetMainThread(std::thread::id id);
    static bool OnMainThread();

    static void SetLevel(LogLevel level);
    static LogLevel level();
    // Parses "info", "warning", "error" or "none"; false for anything else.
    static bool ParseLevel(std::string_view text, LogLevel& level);

    // Replaces the stderr writer (tests capture lines with it); an empty function restores stderr.
    static void SetWriter(std::function<void(LogType, std::string_view line)> writer);
};

}  // namespace engine

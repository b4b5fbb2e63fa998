/*
 * Messages of all types end up in Write, which formats the line under the mutex and then takes one
 * of two routes. On the main thread it calls the listeners directly after unlocking; on other
 * threads it queues a copy, which DeliverQueued later hands to the same Notify step. The level
 * filters only the written line, so listeners also receive messages below it.
 */
#include "platform/core/Log.h"

#include "platform/core/Errors.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

// Owns its strings, because the views passed to Write may be gone by the time of delivery.
struct Queued {
    std::string text;
    std::string stack;
    LogType type;
};

// The level is read and set under the mutex as well. The event is used without it, which is why
// other threads queue their messages.
struct LogState {
    std::mutex mutex;  // guards queue, writer and stderr lines
    std::deque<Queued> queue;
    std::function<void(LogType, std::string_view)> writer;
    // Read without the lock by every thread that logs or releases (OnMainThread).
    std::atomic<std::thread::id> main_thread{std::this_thread::get_id()};
    LogLevel level = LogLevel::Info;
    Log::MessageEvent event;
};

LogState& State() {
    static LogState state;
    return state;
}

// Static initialisation runs on the main thread; take its id before anyone logs.
const bool kMainThreadTaken = (State(), true);

thread_local bool t_in_listener = false;

// Assert and Exception count as errors. LogLevel::None ranks above all three results, so it
// silences the written output completely.
LogLevel LevelOf(LogType type) {
    switch (type) {
        case LogType::Log:
            return LogLevel::Info;
        case LogType::Warning:
            return LogLevel::Warning;
        default:
            return LogLevel::Error;
    }
}

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Log:
            return "[info] ";
        case LogType::Warning:
            return "[warning] ";
        case LogType::Error:
            return "[error] ";
        case LogType::Assert:
            return "[assert] ";
        case LogType::Exception:
            return "[exception] ";
    }
    return "";
}

// Failures go straight to stderr, since logging them would come back here. Both handlers fall
// through to the reset, so a throwing listener does not block later messages.
void Notify(const std::string& text, const std::string& stack, LogType type) {
    if (t_in_listener) {
        return;  // a listener that logs must not re-enter the listeners
    }
    t_in_listener = true;
    try {
        State().event.Invoke(text, stack, type);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[exception] log listener failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "[exception] log listener failed\n");
    }
    t_in_listener = false;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogType::Log, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view text, std::string_view stack) {
    Write(LogType::Exception, text, stack);
}
void Log::Exception(const std::exception& error) {
    // An error with a stack trace is written with the trace in its text and also passes it
    // separately, for listeners that show the two apart.
    const auto* traced = dynamic_cast<const StackTracedError*>(&error);
    if (traced == nullptr || traced->stackTrace().empty()) {
        Write(LogType::Exception, error.what());
        return;
    }
    const std::string& stack = traced->stackTrace();
    Write(LogType::Exception, std::string(error.what()) + "\n" + stack, stack);
}

void Log::Write(LogType type, std::string_view text, std::string_view stack) {
    (void)kMainThreadTaken;
    auto& state = State();
    const bool main = OnMainThread();
    {
        // The writer runs with this lock held, so it must not log or change log settings itself.
        std::lock_guard lock(state.mutex);
        if (LevelOf(type) >= state.level) {
            // One line per message: embedded line breaks are shown escaped.
            std::string line = Prefix(type);
            // The text "a\r\nb" logged as info becomes the single line "[info] a\nb", with the
            // break spelled out. Listeners get the original text.
            for (char c : text) {
                if (c == '\n') {
                    line += "\\n";
                } else if (c != '\r') {
                    line += c;
                }
            }
            if (state.writer) {
                state.writer(type, line);
            } else {
                line += '\n';
                std::fwrite(line.data(), 1, line.size(), stderr);
            }
        }
        if (!main) {
            state.queue.push_back({std::string(text), std::string(stack), type});
            return;
        }
    }
    // The lock is released by now, so a listener may log: its line is written, while Notify's flag
    // stops the recursion.
    Notify(std::string(text), std::string(stack), type);
}

Log::MessageEvent& Log::messageReceived() { return State().event; }

void Log::DeliverQueued() {
    auto& state = State();
    std::deque<Queued> pending;
    {
        // Only the swap is locked, so other threads can log while listeners run. What they add
        // meanwhile waits for the next call.
        std::lock_guard lock(state.mutex);
        pending.swap(state.queue);
    }
    for (auto& message : pending) {
        Notify(message.text, message.stack, message.type);
    }
}

void Log::SetMainThread(std::thread::id id) {
    State().main_thread = id;
}

bool Log::OnMainThread() { return std::this_thread::get_id() == State().main_thread; }

void Log::SetLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().level = level;
}

LogLevel Log::level() {
    std::lock_guard lock(State().mutex);
    return State().level;
}

// Matching is case-sensitive, and `level` keeps its value when the text is not recognised.
bool Log::ParseLevel(std::string_view text, LogLevel& level) {
    if (text == "info") level = LogLevel::Info;
    else if (text == "warning") level = LogLevel::Warning;
    else if (text == "error") level = LogLevel::Error;
    else if (text == "none") level = LogLevel::None;
    else return false;
    return true;
}

void Log::SetWriter(std::function<void(LogType, std::string_view)> writer) {
    std::lock_guard lock(State().mutex);
    State().writer = std::move(writer);
}

}  // namespace engine

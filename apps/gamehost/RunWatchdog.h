// Ends a bounded run whose main thread never comes back. The frame loop checks its limits only
// between frames, so a script stuck in an endless loop (in "main.lua", a beat listener, a
// coroutine or a timer callback) would keep a run with --max-seconds or --max-frames going for
// ever. A run without limits has no watchdog: a game may rightly run for days.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace gamehost {

class RunWatchdog {
public:
    // How long after its limit the run may still take to end (the last frame, the close script,
    // saving the preferences) before the watchdog ends the process.
    static constexpr std::chrono::seconds kGrace{5};
    // How long one frame may take while a frame limit has not been reached.
    static constexpr std::chrono::seconds kFrameStall{30};
    static constexpr int kExitCode = 3;

    // Starts watching from now; does nothing when neither limit is given.
    RunWatchdog(std::optional<double> maxSeconds, std::optional<int64_t> maxFrames);
    ~RunWatchdog();
    RunWatchdog(const RunWatchdog&) = delete;
    RunWatchdog& operator=(const RunWatchdog&) = delete;

private:
    void Watch();
    [[noreturn]] static void Expire(const std::string& what);

    std::optional<double> maxSeconds_;
    std::optional<int64_t> maxFrames_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace gamehost

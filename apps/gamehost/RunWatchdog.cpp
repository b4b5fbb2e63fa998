/*
 * Puts a second thread beside a bounded run and ends the process when the main thread overstays.
 * The constructor starts that thread only when a limit is given; it polls the clock and the frame
 * counter about every 100 ms until the destructor sets done_ under mutex_, wakes it and joins it.
 * A run that ends in time leaves through the destructor, an overdue one through Expire, which does
 * not return.
 */
#include "apps/gamehost/RunWatchdog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/FrameLoop.h"

namespace gamehost {
namespace {

using Clock = std::chrono::steady_clock;

std::string SecondsText(double seconds) {
    char buffer[32];
    // "%g" drops trailing zeros: a limit of 10 reads "10", where std::to_string would give
    // "10.000000".
    std::snprintf(buffer, sizeof buffer, "%g", seconds);
    return buffer;
}

}  // namespace

RunWatchdog::RunWatchdog(std::optional<double> maxSeconds, std::optional<int64_t> maxFrames)
    : maxSeconds_(maxSeconds), maxFrames_(maxFrames) {
    if (maxSeconds_ || maxFrames_) {
        thread_ = std::thread([this] { Watch(); });
    }
}

RunWatchdog::~RunWatchdog() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
}

void RunWatchdog::Watch() {
    const auto started = Clock::now();
    std::optional<Clock::time_point> secondsDeadline;
    if (maxSeconds_) {
        // A limit of 10 s gives a deadline 15 s after the start, since kGrace is added on top.
        secondsDeadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(*maxSeconds_)) +
                          kGrace;
    }
    // Frames count from here: if 20 had already ended, a limit of 100 is reached at 120.
    const int64_t firstFrame = engine::FrameLoop::framesEnded();
    int64_t lastFrames = firstFrame;
    auto lastProgress = started;
    std::optional<Clock::time_point> framesReached;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
        // A spurious wake-up only causes one early poll, because everything below is judged by the
        // clock.
        wake_.wait_for(lock, std::chrono::milliseconds(100));
        if (done_) {
            return;
        }
        const auto now = Clock::now();
        if (secondsDeadline && now >= *secondsDeadline) {
            Expire("the main thread did not return " + std::to_string(kGrace.count()) +
                   " s after the limit --max-seconds " + SecondsText(*maxSeconds_));
        }
        if (!maxFrames_) {
            continue;
        }
        const int64_t frames = engine::FrameLoop::framesEnded();
        if (frames != lastFrames) {
            lastFrames = frames;
            lastProgress = now;
        }
        if (!framesReached && frames - firstFrame >= *maxFrames_) {
            framesReached = now;
        }
        if (framesReached && now - *framesReached >= kGrace) {
            Expire("the main thread did not return " + std::to_string(kGrace.count()) +
                   " s after the limit --max-frames " + std::to_string(*maxFrames_));
        }
        // Until the limit is reached, each ended frame restarts this timer; afterwards only the
        // grace period above counts.
        if (!framesReached && now - lastProgress >= kFrameStall) {
            Expire("no frame ended for " + std::to_string(kFrameStall.count()) +
                   " s before the limit --max-frames " + std::to_string(*maxFrames_) +
                   " was reached");
        }
    }
}

void RunWatchdog::Expire(const std::string& what) {
    // The main thread is still inside a script call: nothing it owns can be torn down safely,
    // so the process ends without running destructors.
    std::fprintf(stderr, "gamehost: watchdog: %s; exiting with code %d without waiting for it\n",
                 what.c_str(), kExitCode);
    // _Exit does not flush the stdio buffers, so the message and earlier output are flushed by
    // hand.
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(kExitCode);
}

}  // namespace gamehost

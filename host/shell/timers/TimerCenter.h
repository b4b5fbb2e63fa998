// A timer set for the scripts: named timers that fire once after a delay, or after a delay and
// then every period, on a clock given at creation; the set advances only when its owner calls
// Schedule, and it can be paused and resumed as a whole. Each timer is a chain of one-shot
// entries of the set's core, re-armed at the next due time after each firing. Main thread only;
// callbacks may set, delete, pause and resume timers of the same set while Schedule runs.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "host/render/AssetCallbacks.h"
#include "host/shell/timers/TimerCore.h"
#include "host/shell/timers/TimerInfo.h"

class TimerCenter {
    struct Key {
        explicit Key() = default;
    };

public:
    TimerCenter(Key, TimerClock clock);
    TimerCenter(const TimerCenter&) = delete;
    TimerCenter& operator=(const TimerCenter&) = delete;

    // An empty set whose core reads the same clock.
    static std::shared_ptr<TimerCenter> New(TimerClock clock);

    // The delay is truncated toward zero first; NaN, infinities and values outside the 32-bit
    // range become -2,147,483,648, which the delay check refuses.
    int32_t SetTimer(std::string_view name, float delay, int32_t duration, ActionCallback onTimer);
    // Sets a timer due at now + delay, then every `duration` (0: once). An empty name becomes
    // "unnamed perTimer". Throws engine::ArgumentError ("_delay >= 0", "_duration >= 0",
    // "_onTimer != null", "_execTime > 0" for a due time of 0 or less) before any change.
    int32_t SetTimer(std::string_view name, int32_t delay, int32_t duration,
                     ActionCallback onTimer);
    bool GetTimer(int32_t timerId) const;
    // An id that names no live timer does nothing.
    void DeleteTimer(int32_t timerId);
    // Fires the due timers, unless the set is paused.
    void Schedule();
    // Records the clock reading; a reading of 0 leaves the set running.
    void Pause();
    // Moves every timer later by the time spent paused.
    void Resume();
    // The core callback of every entry the set arms; the state is the timer's record.
    void OnTimer(const std::any& state);

    // Inspection.
    const TimerInfo* FindTimer(int32_t timerId) const;
    size_t timerCount() const { return TimerInfoMap.size(); }
    int64_t pausedAt() const { return pauseTime; }
    const TimerCore& core() const { return generator; }

private:
    int32_t BuildTimerId();
    int32_t Arm(const std::shared_ptr<TimerInfo>& timer);

    std::unordered_map<int32_t, std::shared_ptr<TimerInfo>> TimerInfoMap;
    int32_t curTimerIndex = 0;
    TimerClock timeFuc;
    int64_t pauseTime = 0;  // 0 while running
    TimerCore generator;
};

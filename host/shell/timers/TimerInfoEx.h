// One armed entry of a timer set's core: a one-shot callback with its expiry time and the state
// handed to it. A repeating timer is a chain of these, one armed after each firing.
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "platform/core/Callback.h"

// (opaque state) -> nothing: what a core entry runs when it fires.
using TimerStateCallback = engine::Callback<void(const std::any& state)>;

struct TimerInfoEx {
    std::string timerName;
    int32_t timerId = 0;   // the core id
    int64_t execTime = 0;  // the expiry in clock units; also the entry's key in allTimers
    TimerStateCallback onTimer;
    std::any state;
    // Cleared when the entry is deleted, so an entry already collected for firing is skipped.
    bool enable = false;
};

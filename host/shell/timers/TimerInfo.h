// The record of one timer of a timer set, under the id the caller got back.
#pragma once

#include <cstdint>
#include <string>

#include "host/render/AssetCallbacks.h"

struct TimerInfo {
    std::string timerName;
    int32_t timerId = 0;
    int64_t crtTime = 0;   // the clock reading when the timer was set
    int32_t duration = 0;  // the period in clock units; 0 for a one-shot timer
    int64_t actTime = 0;   // the next due time
    ActionCallback onTimer;
    int32_t dispTimerId = 0;  // the core entry armed for this timer now
};

/*
 * Turns a duration and a period into a tween loop count; the range check runs in double because
 * float would round 2147483647 up to 2147483648.
 */
#include "host/present/skeleton/LoopCount.h"

#include <cmath>
#include <limits>

int32_t BlinkLoopCount(float duration, float period) {
    const float quotient = duration / period;
    if (std::isnan(quotient)) {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(quotient));
    if (truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

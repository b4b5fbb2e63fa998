// Fixed texts of the timer service: the argument checks and the default timer names.
#pragma once

namespace timer_texts {
inline constexpr const char* kDelayCheck = "_delay >= 0";
inline constexpr const char* kDurationCheck = "_duration >= 0";
inline constexpr const char* kOnTimerCheck = "_onTimer != null";
inline constexpr const char* kExecTimeCheck = "_execTime > 0";
inline constexpr const char* kUnnamedTimer = "unnamed perTimer";
inline constexpr const char* kUnnamedCoreTimer = "unnamed dispTimer";
}  // namespace timer_texts

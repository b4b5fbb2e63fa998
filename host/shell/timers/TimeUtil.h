// Small time functions for the scripts: timer sets on the engine clock, a minutes:seconds text,
// the local wall clock in milliseconds, and ticks to milliseconds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TimerCenter;

class TimeUtil {
public:
    // A new set on the engine's scaled time since start, in milliseconds: the seconds (single
    // precision) times 1000 in single precision, truncated toward zero (out of range and NaN
    // give the smallest 64-bit value). Every such set shares one clock object.
    static std::shared_ptr<TimerCenter> NewEngineTimer();
    // "MM:SS": minutes are secs / 60 toward zero, but 60 from 3,660 on; seconds keep the sign of
    // secs; each part has at least two digits after its sign ("00:-05" for -5).
    static std::string DescLeftTime(int32_t secs);
    // Local wall-clock milliseconds since 0001-01-01, truncated to the low 32 bits.
    static uint32_t GetSystemTime();
    // tick / 10,000, toward zero.
    static int64_t TickToMilliSec(int64_t tick);
};

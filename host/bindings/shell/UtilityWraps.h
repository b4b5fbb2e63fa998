// Class bindings of the shell's utilities: the scripts' utility library, timer sets and time
// functions, the device and processor ratings with their two level enums, and the file listing.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct LuaHelperWrap {
    static void Register(engine::LuaState& state);
};
struct TimerCenterWrap {
    static void Register(engine::LuaState& state);
};
struct TimeUtilWrap {
    static void Register(engine::LuaState& state);
};
struct DevicePerformanceUtilWrap {
    static void Register(engine::LuaState& state);
};
struct DevicePerformanceLevelWrap {
    static void Register(engine::LuaState& state);
};
struct CPUPerformanceLevelWrap {
    static void Register(engine::LuaState& state);
};
struct FileToolWrap {
    static void Register(engine::LuaState& state);
};

// The version value of the platform's core (System.Version) as the scripts see it.
#pragma once

#include "platform/lua/LuaState.h"

// table: System
struct System_VersionWrap {
    static void Register(engine::LuaState& state);
};

// The script binding of the object-storage component.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct OSSStarterWrap {
    static void Register(engine::LuaState& state);
};

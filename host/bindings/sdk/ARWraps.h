// The script bindings of the AR components: the availability checker and the plane-placement
// helper. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct ARHelperWrap {
    static void Register(engine::LuaState& state);
};
struct ARCheckerWrap {
    static void Register(engine::LuaState& state);
};

// The script bindings of the virtualised list and its item pool, published in the engine's
// table. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_LScrollRectWrap {
    static void Register(engine::LuaState& state);
};
struct engine_LScrollItemPoolWrap {
    static void Register(engine::LuaState& state);
};

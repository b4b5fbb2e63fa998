// The script bindings of the toolkit's scroll bar: its class in `engine`, then its value event
// and direction types in `engine.Scrollbar`.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_ScrollbarWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Scrollbar
struct engine_Scrollbar_ScrollEventWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Scrollbar_DirectionWrap {
    static void Register(engine::LuaState& state);
};

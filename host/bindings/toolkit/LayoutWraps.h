// The script bindings of the toolkit's behaviour base and of the canvas update's phases. Each
// Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_UIBehaviourWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CanvasUpdateWrap {
    static void Register(engine::LuaState& state);
};

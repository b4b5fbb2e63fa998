// The script bindings of the interface toolbox and the marquee text. Each Register fills the
// table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct UIUtilWrap {
    static void Register(engine::LuaState& state);
};
struct ScrollTextWrap {
    static void Register(engine::LuaState& state);
};

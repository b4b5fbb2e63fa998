// The script bindings of the paged lists, the paged view and the snap scrollers. Each Register
// fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct HorizontalScrollSnapWrap {
    static void Register(engine::LuaState& state);
};
struct FScrollPageWrap {
    static void Register(engine::LuaState& state);
};
struct LScrollPageWrap {
    static void Register(engine::LuaState& state);
};
struct FScrollItemWrap {
    static void Register(engine::LuaState& state);
};
struct LScrollItemWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Extensions
struct HScrollSnapWrap {
    static void Register(engine::LuaState& state);
};

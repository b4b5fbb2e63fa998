// The script bindings of the carousels: the elliptic carousel and the curve carousel with its
// items. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct CircleListWrap {
    static void Register(engine::LuaState& state);
};
struct EnhanceItemWrap {
    static void Register(engine::LuaState& state);
};
struct EnhancelScrollViewWrap {
    static void Register(engine::LuaState& state);
};

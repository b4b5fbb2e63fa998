// The script bindings of the skeletal characters. Each Register fills the table open when it is
// called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct SkeletonAnimWrap {
    static void Register(engine::LuaState& state);
};
struct SkeletonAnimUIWrap {
    static void Register(engine::LuaState& state);
};

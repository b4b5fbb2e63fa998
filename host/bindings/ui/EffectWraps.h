// The script bindings of the gradient effect and the material adjusters. Each Register fills the
// table open when it is called; UIGrayScale may come before its base.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct GradientWrap {
    static void Register(engine::LuaState& state);
};
struct UIGrayScaleWrap {
    static void Register(engine::LuaState& state);
};
struct UIMaterialAdjusterWrap {
    static void Register(engine::LuaState& state);
};

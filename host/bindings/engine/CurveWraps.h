// The script bindings of the platform's keyframed curves: the curve (a reference object) and
// its key (a value). Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_AnimationCurveWrap {
    static void Register(engine::LuaState& state);
};
struct engine_KeyframeWrap {
    static void Register(engine::LuaState& state);
};

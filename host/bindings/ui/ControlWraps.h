// The script bindings of the extended controls: the button that greys and swaps sprites, the
// pointer-down companion of a plain button, the toggle companion, the slider with script
// callbacks and OSlider. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct ButtonExtendWrap {
    static void Register(engine::LuaState& state);
};
struct ButtonEventExtendWrap {
    static void Register(engine::LuaState& state);
};
struct LSliderWrap {
    static void Register(engine::LuaState& state);
};
struct UIToggleEventWrap {
    static void Register(engine::LuaState& state);
};

// table: engine
struct engine_OSliderWrap {
    static void Register(engine::LuaState& state);
};

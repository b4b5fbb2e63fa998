// The script bindings of the text effects: the typewriter, the font refresh (type and base
// only) and the rich text in the engine's table. Each Register fills the table open when it is
// called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct TypewriterWrap {
    static void Register(engine::LuaState& state);
};
struct UIFontDirtyWrap {
    static void Register(engine::LuaState& state);
};
// table: engine
struct engine_RichTextWrap {
    static void Register(engine::LuaState& state);
};

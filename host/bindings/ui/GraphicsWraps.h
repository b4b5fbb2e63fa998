// The script bindings of the widget library's custom graphics, hit filters and world-map
// pointers. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct FMultiSpriteRenderCtrlWrap {
    static void Register(engine::LuaState& state);
};
struct DrawPolygonWrap {
    static void Register(engine::LuaState& state);
};
struct AlphaCheckWrap {
    static void Register(engine::LuaState& state);
};
struct MeshImageWrap {
    static void Register(engine::LuaState& state);
};
struct AlphaCheckImageWrap {
    static void Register(engine::LuaState& state);
};
struct PointerInfoWrap {
    static void Register(engine::LuaState& state);
};
struct PointerInfoUIWrap {
    static void Register(engine::LuaState& state);
};

// The script bindings of the presentation components: shared sorting orders, bullet rotation,
// the map layer, particle events and the sea animation. Each Register fills the table open when
// it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct ParticleSystemEventWrap {
    static void Register(engine::LuaState& state);
};
struct MapLayerCtrlWrap {
    static void Register(engine::LuaState& state);
};
struct BulletRotationWrap {
    static void Register(engine::LuaState& state);
};
struct SeaAnimWrap {
    static void Register(engine::LuaState& state);
};
struct RenderOrderWrap {
    static void Register(engine::LuaState& state);
};
struct RenderOrderMgrWrap {
    static void Register(engine::LuaState& state);
};

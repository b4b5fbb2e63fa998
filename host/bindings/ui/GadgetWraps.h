// The script bindings of the small interface components: charge gauge, click effect, lock-on
// marker, 2D collision listener, picture holder and item list. Each Register fills the table
// open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct ChargeAreaWrap {
    static void Register(engine::LuaState& state);
};
struct LockTagWrap {
    static void Register(engine::LuaState& state);
};
struct PicHolderWrap {
    static void Register(engine::LuaState& state);
};
struct ItemListWrap {
    static void Register(engine::LuaState& state);
};
struct ClickEffectBehaviourWrap {
    static void Register(engine::LuaState& state);
};
struct Physics2dCollisionListenerWrap {
    static void Register(engine::LuaState& state);
};

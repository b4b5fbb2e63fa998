// The movie components' script tables: MovieEffectUI, MovieEffect and MoviePackUI in the global
// table, on the movie runtime's component tables.
#pragma once

#include "platform/lua/LuaState.h"

// table: global
struct MovieEffectUIWrap {
    static void Register(engine::LuaState& state);
};
struct MovieEffectWrap {
    static void Register(engine::LuaState& state);
};
struct MoviePackUIWrap {
    static void Register(engine::LuaState& state);
};

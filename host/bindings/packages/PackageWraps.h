// The enumerations that callback arguments and bound members of the packages and the network
// layer carry, with all their values; the packages' classes themselves are stub tables
// (host/bindings/StubWrap.h) until their runtimes are built.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_SocketErrorWrap {
    static void Register(engine::LuaState& state);
};
struct engine_LogTypeWrap {
    static void Register(engine::LuaState& state);
};

// table: middleware.tween
struct middleware_tween_EaseWrap {
    static void Register(engine::LuaState& state);
};

// table: middleware.media
struct middleware_media_MovieStatusWrap {
    static void Register(engine::LuaState& state);
};

// table: middleware.btree
struct middleware_btree_NodeStatusWrap {
    static void Register(engine::LuaState& state);
};

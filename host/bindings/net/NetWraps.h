// The script bindings of the game-server protocol: the connection with its four event classes,
// the received packet and the packet writer.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct ConnectionWrap {
    static void Register(engine::LuaState& state);
};
struct PacketWrap {
    static void Register(engine::LuaState& state);
};
struct PackStreamWrap {
    static void Register(engine::LuaState& state);
};

// table: Connection
struct Connection_ConnectEventWrap {
    static void Register(engine::LuaState& state);
};
struct Connection_DisconnectEventWrap {
    static void Register(engine::LuaState& state);
};
struct Connection_ErrorEventWrap {
    static void Register(engine::LuaState& state);
};
struct Connection_PacketEventWrap {
    static void Register(engine::LuaState& state);
};

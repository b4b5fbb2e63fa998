// The script bindings of the game-server protocol: the connection with its four event classes,
// the received packet and the packet writer; the gateway settings and the version manager.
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

// The gateway settings, the build's gateway constant, the gateway chooser and the version
// manager. table: (global)
struct FixedDefineWrap {
    static void Register(engine::LuaState& state);
};
struct NetConstWrap {
    static void Register(engine::LuaState& state);
};
struct ServerChooseMgrWrap {
    static void Register(engine::LuaState& state);
};
struct VersionMgrWrap {
    static void Register(engine::LuaState& state);
};

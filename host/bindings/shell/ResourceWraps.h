// The script bindings of the application shell's managers: resources, notices, camera, scenes,
// paths, the web loader, the debug console with its two nested classes, and the 2D prediction
// classes with their events. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct BaseResourceMgrWrap {
    static void Register(engine::LuaState& state);
};
struct ResourceMgrWrap {
    static void Register(engine::LuaState& state);
};
struct BulletinBoardMgrWrap {
    static void Register(engine::LuaState& state);
};
struct CameraMgrWrap {
    static void Register(engine::LuaState& state);
};
struct SceneOpMgrWrap {
    static void Register(engine::LuaState& state);
};
struct PathMgrWrap {
    static void Register(engine::LuaState& state);
};
struct WWWLoaderWrap {
    static void Register(engine::LuaState& state);
};
struct DebugMgrWrap {
    static void Register(engine::LuaState& state);
};
struct Physics2DItemWrap {
    static void Register(engine::LuaState& state);
};
struct AutoRegisterPhysics2DItemWrap {
    static void Register(engine::LuaState& state);
};
struct Physics2DMgrWrap {
    static void Register(engine::LuaState& state);
};
struct Collision2DEventWrap {
    static void Register(engine::LuaState& state);
};
struct Trigger2DEventWrap {
    static void Register(engine::LuaState& state);
};

// table: DebugMgr
struct DebugMgr_ProtoInfoWrap {
    static void Register(engine::LuaState& state);
};
struct DebugMgr_ProtoResendEventWrap {
    static void Register(engine::LuaState& state);
};

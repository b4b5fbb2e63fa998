// The script tables of the 3D character components (head and eye aim, seated pose IK) and the
// engine's skinned mesh renderer that the head aim names. Each Register fills the table open
// when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct SitPoseIKWrap {
    static void Register(engine::LuaState& state);
};
struct HeadAimIKWrap {
    static void Register(engine::LuaState& state);
};

// table: engine
struct engine_SkinnedMeshRendererWrap {
    static void Register(engine::LuaState& state);
};

// The classes that scripts get only on first need (their openers are the registry's): bound when
// a script requires their dotted name, reads it from their namespace table, or first receives an
// object of theirs.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_MeshRendererWrap {
    static void Register(engine::LuaState& state);
};
struct engine_BoxColliderWrap {
    static void Register(engine::LuaState& state);
};
struct engine_MeshColliderWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SphereColliderWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CharacterControllerWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CapsuleColliderWrap {
    static void Register(engine::LuaState& state);
};
struct engine_AnimationWrap {
    static void Register(engine::LuaState& state);
};
struct engine_AnimationClipWrap {
    static void Register(engine::LuaState& state);
};
struct engine_AnimationStateWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SkinWeightsWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RenderTextureWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RigidbodyWrap {
    static void Register(engine::LuaState& state);
};

// table: middleware.skeleton
struct middleware_skeleton_AnimationStateWrap {
    static void Register(engine::LuaState& state);
};

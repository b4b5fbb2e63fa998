// Builds the whole script-facing API in a script state in one straight pass at start-up: the
// module tables, every class binding, the callback constructors in the tables of the types that
// declare them, and the classes opened only on first need.
#pragma once

#include <lua.hpp>

namespace engine {
class LuaState;
}

class LuaBinder {
public:
    // Fails with a null-reference failure without a state; a failure of the binding runtime ends
    // the pass where it happens and reaches the caller.
    static void Bind(engine::LuaState* state);

    // The openers of the lazily opened classes, one per class: bind it into its namespace table
    // in the main state and leave its class table as the one result.
    static int LuaOpen_engine_MeshRenderer(lua_State* L);
    static int LuaOpen_engine_BoxCollider(lua_State* L);
    static int LuaOpen_engine_MeshCollider(lua_State* L);
    static int LuaOpen_engine_SphereCollider(lua_State* L);
    static int LuaOpen_engine_CharacterController(lua_State* L);
    static int LuaOpen_engine_CapsuleCollider(lua_State* L);
    static int LuaOpen_engine_Animation(lua_State* L);
    static int LuaOpen_engine_AnimationClip(lua_State* L);
    static int LuaOpen_engine_AnimationState(lua_State* L);
    static int LuaOpen_middleware_skeleton_AnimationState(lua_State* L);
    static int LuaOpen_engine_SkinWeights(lua_State* L);
    static int LuaOpen_engine_RenderTexture(lua_State* L);
    static int LuaOpen_engine_Rigidbody(lua_State* L);
};

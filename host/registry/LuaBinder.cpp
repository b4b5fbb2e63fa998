/*
 * Binds classes into the script state in two ways. Bind walks the step table once, front to back,
 * and turns each row into a call on the state it was given. The LuaOpen_ functions bind one class
 * each when called: they go through Opener, which runs OpenClass under the guard, and OpenClass
 * registers into the main state, whichever Lua stack made the call. The two paths share no data
 * here, only the shape of the registration functions, which take the state they fill.
 */
#include "host/registry/LuaBinder.h"

#include "host/registry/BindPass.h"
#include "host/bindings/lazy/LazyClassWraps.h"
#include "platform/core/Animation.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaState.h"
#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/physics/Colliders3D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SkinWeights.h"

// Nothing is caught or undone here: when a step throws, the rows before it stay applied and a
// module opened by then is not closed by this function.
void LuaBinder::Bind(engine::LuaState* state) {
    if (state == nullptr) {
        throw engine::NullReferenceError();
    }
    engine::LuaState& target = *state;
    // Rows name no parent, so their order alone says which module a class or constructor belongs
    // to. Moving a row across an OpenModule or CloseModule row changes its place.
    for (const BindStep& step : BindPass()) {
        // Each kind reads only its own fields, and none is checked before use: Register needs reg,
        // Constructor needs name and function, Preload needs name, function and type. A new Kind
        // needs its case here, since without a default it would be passed over silently.
        switch (step.kind) {
            case BindStep::Kind::OpenModule:
                target.BeginModule(step.name);
                break;
            case BindStep::Kind::CloseModule:
                target.EndModule();
                break;
            case BindStep::Kind::Register:
                step.reg(target);
                break;
            case BindStep::Kind::Constructor:
                target.RegFunction(step.name, step.function);
                break;
            case BindStep::Kind::BeginPreload:
                target.BeginPreLoad();
                break;
            case BindStep::Kind::Preload:
                // type is a function, so the bound type is fetched while the pass runs, not when
                // the row is built.
                target.AddPreLoad(step.name, step.function, step.type());
                break;
            case BindStep::Kind::EndPreload:
                target.EndPreLoad();
                break;
        }
    }
}

namespace {

// Binds one lazily opened class into its namespace table of the main state; the class table is
// the one result on the calling stack.
template <void (*Register)(engine::LuaState&), engine::BoundType& (*Type)(), const char* Namespace>
int OpenClass(lua_State* L) {
    // The calling stack may be a coroutine's, so the state to register in is looked up, not
    // derived from L.
    engine::LuaState* main = engine::LuaState::Main();
    if (main == nullptr) {
        throw engine::NullReferenceError("no main script state to open a class in");
    }
    main->BeginPreModule(Namespace);
    Register(*main);
    // The class reference is asked for only after Register has run, and L is passed because the
    // result belongs on the caller's stack, not necessarily the main one.
    main->EndPreModule(L, main->GetMetaReference(Type()));
    // Tells Lua that one value on top of L is the result.
    return 1;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kEngine[] = "engine";
constexpr char kSkeleton[] = "middleware.skeleton";

template <void (*Register)(engine::LuaState&), engine::BoundType& (*Type)(),
          const char* Namespace = kEngine>
int Opener(lua_State* L) {
    // OpenClass can throw, so it is reached only through LuaGuard. With the function as a template
    // argument, no class needs data of its own at run time.
    return engine::LuaGuard<&OpenClass<Register, Type, Namespace>>(L);
}

}  // namespace

// In this and the openers below, the wrap and the bound type must name the same class: the first
// registers it, the second finds the reference handed to EndPreModule.
int LuaBinder::LuaOpen_engine_MeshRenderer(lua_State* L) {
    return Opener<&engine_MeshRendererWrap::Register, &engine::BoundTypeOf<engine::MeshRenderer>>(L);
}
int LuaBinder::LuaOpen_engine_BoxCollider(lua_State* L) {
    return Opener<&engine_BoxColliderWrap::Register, &engine::BoundTypeOf<engine::BoxCollider>>(L);
}
int LuaBinder::LuaOpen_engine_MeshCollider(lua_State* L) {
    return Opener<&engine_MeshColliderWrap::Register, &engine::BoundTypeOf<engine::MeshCollider>>(L);
}
int LuaBinder::LuaOpen_engine_SphereCollider(lua_State* L) {
    return Opener<&engine_SphereColliderWrap::Register,
                  &engine::BoundTypeOf<engine::SphereCollider>>(L);
}
int LuaBinder::LuaOpen_engine_CharacterController(lua_State* L) {
    return Opener<&engine_CharacterControllerWrap::Register,
                  &engine::BoundTypeOf<engine::CharacterController>>(L);
}
int LuaBinder::LuaOpen_engine_CapsuleCollider(lua_State* L) {
    return Opener<&engine_CapsuleColliderWrap::Register,
                  &engine::BoundTypeOf<engine::CapsuleCollider>>(L);
}
int LuaBinder::LuaOpen_engine_Animation(lua_State* L) {
    return Opener<&engine_AnimationWrap::Register, &engine::BoundTypeOf<engine::Animation>>(L);
}
int LuaBinder::LuaOpen_engine_AnimationClip(lua_State* L) {
    return Opener<&engine_AnimationClipWrap::Register,
                  &engine::BoundTypeOf<engine::AnimationClip>>(L);
}
int LuaBinder::LuaOpen_engine_AnimationState(lua_State* L) {
    return Opener<&engine_AnimationStateWrap::Register,
                  &engine::BoundTypeOf<engine::AnimationState>>(L);
}
// The one opener that names its namespace. With the default it would go into the engine table,
// where engine::AnimationState is bound too.
int LuaBinder::LuaOpen_middleware_skeleton_AnimationState(lua_State* L) {
    return Opener<&middleware_skeleton_AnimationStateWrap::Register,
                  &engine::BoundTypeOf<middleware::skeleton::AnimationState>, kSkeleton>(L);
}
int LuaBinder::LuaOpen_engine_SkinWeights(lua_State* L) {
    return Opener<&engine_SkinWeightsWrap::Register, &engine::BoundTypeOf<engine::SkinWeights>>(L);
}
int LuaBinder::LuaOpen_engine_RenderTexture(lua_State* L) {
    return Opener<&engine_RenderTextureWrap::Register,
                  &engine::BoundTypeOf<engine::RenderTexture>>(L);
}
int LuaBinder::LuaOpen_engine_Rigidbody(lua_State* L) {
    return Opener<&engine_RigidbodyWrap::Register, &engine::BoundTypeOf<engine::Rigidbody>>(L);
}

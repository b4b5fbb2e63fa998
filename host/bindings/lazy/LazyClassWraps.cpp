/*
 * Binds classes that scripts may never touch, one Register function per class, each filling in the
 * Lua state it is given. Classes with members listed here are built with a Class chain, and the
 * others hand their script name, C++ type and base to StubWrap. The base decides where a class
 * sits in the script hierarchy: colliders under Collider, the rest under Renderer, Component or
 * Object. Two different C++ types share the script name AnimationState, one for the engine table
 * and one for middleware.skeleton, so they have to be kept apart by namespace. SkinWeights is a
 * plain enum.
 */
#include "host/bindings/lazy/LazyClassWraps.h"

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/StubWrap.h"
#include "platform/core/Animation.h"
#include "platform/lua/LuaBinding.h"
#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders3D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SkinWeights.h"

using namespace engine::bind;

// All that is supplied here is in the template arguments. Passing the name as a string literal
// there needs C++20, and the name is part of the instantiated type, so two stubs with different
// names are different types.
void engine_MeshRendererWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"MeshRenderer", engine::MeshRenderer, engine::Renderer>::Register(state);
}

// Lists a property of its own, so it uses a Class chain where the stubs do not; Eq and ToString
// then have to be asked for explicitly.
void engine_BoxColliderWrap::Register(engine::LuaState& state) {
    Class<engine::BoxCollider, engine::Collider>(state, "BoxCollider")
        .Eq()
        .ToString()
        .Property<&engine::BoxCollider::size, &engine::BoxCollider::set_size>("size")
        .End();
}

void engine_MeshColliderWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"MeshCollider", engine::MeshCollider, engine::Collider>::Register(state);
}

void engine_SphereColliderWrap::Register(engine::LuaState& state) {
    Class<engine::SphereCollider, engine::Collider>(state, "SphereCollider")
        .Eq()
        .ToString()
        .Property<&engine::SphereCollider::radius, &engine::SphereCollider::set_radius>("radius")
        .End();
}

// Its base is Collider and not Component, so scripts see it as one of the colliders.
void engine_CharacterControllerWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"CharacterController", engine::CharacterController,
                       engine::Collider>::Register(state);
}

void engine_CapsuleColliderWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"CapsuleCollider", engine::CapsuleCollider, engine::Collider>::Register(
        state);
}

void engine_AnimationWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"Animation", engine::Animation, engine::Component>::Register(state);
}

void engine_AnimationClipWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"AnimationClip", engine::AnimationClip, engine::Object>::Register(state);
}

// This is engine::AnimationState, not the skeleton type of the same short name bound at the end.
void engine_AnimationStateWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"AnimationState", engine::AnimationState, engine::Object>::Register(state);
}

void engine_SkinWeightsWrap::Register(engine::LuaState& state) {
    using engine::SkinWeights;
    // The names are the spelling scripts use, while the numbers come from the C++ enum; reordering
    // these entries changes neither.
    Enum<SkinWeights>(state, "SkinWeights")
        .Value<SkinWeights::None>("None")
        .Value<SkinWeights::OneBone>("OneBone")
        .Value<SkinWeights::TwoBones>("TwoBones")
        .Value<SkinWeights::FourBones>("FourBones")
        .Value<SkinWeights::Unlimited>("Unlimited")
        .End();
}

void engine_RenderTextureWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"RenderTexture", engine::RenderTexture, engine::Object>::Register(state);
}

void engine_RigidbodyWrap::Register(engine::LuaState& state) {
    bindings::StubWrap<"Rigidbody", engine::Rigidbody, engine::Component>::Register(state);
}

// The animation state's two callback types are declared in its class, so its table publishes
// their constructors as the registry's pass does.
namespace {
// Fixes one signature, with the animation given by name, so that SelfFn has an unambiguous
// function to bind. The entry comes back through a shared pointer, so a script that keeps it
// shares its ownership.
std::shared_ptr<middleware::skeleton::TrackEntry> SetAnimationByName(
    middleware::skeleton::AnimationState& self, int track, std::string name, bool loop) {
    return self.SetAnimation(track, name, loop);
}
}  // namespace

void middleware_skeleton_AnimationStateWrap::Register(engine::LuaState& state) {
    using S = middleware::skeleton::AnimationState;
    // The functions act on the state directly: SetAnimation goes through the wrapper above, and
    // the others are the class's own members. Each CallbackConstructor pairs a callback type from
    // CallbackTypes.h with the name scripts use to build it, and the two types are not
    // interchangeable, so keep each name beside its own type. The speed factor timeScale is a data
    // member, so it is bound as a field without accessors.
    Class<S, engine::Object>(state, "AnimationState")
        .Function<SelfFn<&SetAnimationByName>>("SetAnimation")
        .Function<Fn<&S::GetCurrent>>("GetCurrent")
        .Function<Fn<&S::ClearTrack>>("ClearTrack")
        .Function<Fn<&S::ClearTracks>>("ClearTracks")
        .Function<Fn<&S::Update>>("Update")
        .Eq()
        .ToString()
        .CallbackConstructor<callbacks::middleware_skeleton_AnimationState_TrackEntryDelegate>(
            "TrackEntryDelegate")
        .CallbackConstructor<callbacks::middleware_skeleton_AnimationState_TrackEntryEventDelegate>(
            "TrackEntryEventDelegate")
        .Field<&S::timeScale>("timeScale")
        .End();
}

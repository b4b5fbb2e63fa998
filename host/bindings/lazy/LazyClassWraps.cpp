#include "host/bindings/lazy/LazyClassWraps.h"

#include "host/binding/CallbackTypes.h"
#include "platform/core/Animation.h"
#include "platform/lua/LuaBinding.h"
#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders3D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SkinWeights.h"

using namespace engine::bind;

namespace {

template <class T, class Base>
void Plain(engine::LuaState& state, const char* name) {
    auto table = Class<T, Base>(state, name);
    if constexpr (std::is_base_of_v<engine::Object, T>) {
        table.Eq();
    }
    table.ToString().End();
}

}  // namespace

void engine_MeshRendererWrap::Register(engine::LuaState& state) {
    Plain<engine::MeshRenderer, engine::Renderer>(state, "MeshRenderer");
}

void engine_BoxColliderWrap::Register(engine::LuaState& state) {
    Class<engine::BoxCollider, engine::Collider>(state, "BoxCollider")
        .Eq()
        .ToString()
        .Property<&engine::BoxCollider::size, &engine::BoxCollider::set_size>("size")
        .End();
}

void engine_MeshColliderWrap::Register(engine::LuaState& state) {
    Plain<engine::MeshCollider, engine::Collider>(state, "MeshCollider");
}

void engine_SphereColliderWrap::Register(engine::LuaState& state) {
    Class<engine::SphereCollider, engine::Collider>(state, "SphereCollider")
        .Eq()
        .ToString()
        .Property<&engine::SphereCollider::radius, &engine::SphereCollider::set_radius>("radius")
        .End();
}

void engine_CharacterControllerWrap::Register(engine::LuaState& state) {
    Plain<engine::CharacterController, engine::Collider>(state, "CharacterController");
}

void engine_CapsuleColliderWrap::Register(engine::LuaState& state) {
    Plain<engine::CapsuleCollider, engine::Collider>(state, "CapsuleCollider");
}

void engine_AnimationWrap::Register(engine::LuaState& state) {
    Plain<engine::Animation, engine::Component>(state, "Animation");
}

void engine_AnimationClipWrap::Register(engine::LuaState& state) {
    Plain<engine::AnimationClip, engine::Object>(state, "AnimationClip");
}

void engine_AnimationStateWrap::Register(engine::LuaState& state) {
    Plain<engine::AnimationState, engine::Object>(state, "AnimationState");
}

void engine_SkinWeightsWrap::Register(engine::LuaState& state) {
    using engine::SkinWeights;
    Enum<SkinWeights>(state, "SkinWeights")
        .Value<SkinWeights::None>("None")
        .Value<SkinWeights::OneBone>("OneBone")
        .Value<SkinWeights::TwoBones>("TwoBones")
        .Value<SkinWeights::FourBones>("FourBones")
        .Value<SkinWeights::Unlimited>("Unlimited")
        .End();
}

void engine_RenderTextureWrap::Register(engine::LuaState& state) {
    Plain<engine::RenderTexture, engine::Object>(state, "RenderTexture");
}

void engine_RigidbodyWrap::Register(engine::LuaState& state) {
    Plain<engine::Rigidbody, engine::Component>(state, "Rigidbody");
}

// The animation state's two callback types are declared in its class, so its table publishes
// their constructors as the registry's pass does.
void middleware_skeleton_AnimationStateWrap::Register(engine::LuaState& state) {
    Class<middleware::skeleton::AnimationState, engine::Object>(state, "AnimationState")
        .Eq()
        .ToString()
        .CallbackConstructor<callbacks::middleware_skeleton_AnimationState_TrackEntryDelegate>(
            "TrackEntryDelegate")
        .CallbackConstructor<
            callbacks::middleware_skeleton_AnimationState_TrackEntryEventDelegate>(
            "TrackEntryEventDelegate")
        .End();
}

// The world skeletal character's script table: its static operations, the blink and material
// operations, actions and their event callback, the start handler under the engine's name
// "Start", and the properties autoCalcComplex and Material.
#include "host/bindings/present/SkeletonWraps.h"
#include "host/present/skeleton/SkeletonAnim.h"
#include "platform/lua/LuaBinding.h"

void SkeletonAnimWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = SkeletonAnim;
    Class<S, engine::Component>(state, "SkeletonAnim")
        .Function<Fn<&S::AnimChar>>("AnimChar")
        .Function<Fn<&S::AddFollower>>("AddFollower")
        .Function<Fn<&S::DelFollower>>("DelFollower")
        .Function<Fn<&S::CharBlink>>("CharBlink")
        .Function<Fn<&S::RemoveBlink>>("RemoveBlink")
        .Function<Fn<&S::CharFade>>("CharFade")
        .Function<Fn<&S::ChangeRenderQueue>>("ChangeRenderQueue")
        .Function<Fn<&S::SetBlink>>("SetBlink")
        .Function<Fn<&S::ShaderTransparentFade>>("ShaderTransparentFade")
        .Function<Fn<&S::AddShaderColor>>("AddShaderColor")
        .Function<Fn<&S::SwitchShader>>("SwitchShader")
        .Function<Fn<&S::ShiftShader>>("ShiftShader")
        .Function<Fn<&S::ClearOverrideMaterial>>("ClearOverrideMaterial")
        .Function<Fn<&S::CustomAllMaterial>>("CustomAllMaterial")
        .Function<Fn<&S::Start>>("Start")
        .Function<Fn<&S::SetAction>>("SetAction")
        .Function<Fn<&S::SetActionCallBack>>("SetActionCallBack")
        .Function<Fn<&S::GetAnimationState>>("GetAnimationState")
        .Eq()
        .ToString()
        .Property<&S::autoCalcComplex, &S::set_autoCalcComplex>("autoCalcComplex")
        .Property<&S::Material, &S::set_Material>("Material")
        .End();
}

// The UI skeletal character's script table: its static operations, actions and their event
// callback, the version text, pause and resume, and the start handler under "Start".
#include "host/bindings/present/SkeletonWraps.h"
#include "host/present/skeleton/SkeletonAnimUI.h"
#include "platform/lua/LuaBinding.h"

void SkeletonAnimUIWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = SkeletonAnimUI;
    Class<S, engine::Component>(state, "SkeletonAnimUI")
        .Function<Fn<&S::AnimChar>>("AnimChar")
        .Function<Fn<&S::AddFollower>>("AddFollower")
        .Function<Fn<&S::DelFollower>>("DelFollower")
        .Function<Fn<&S::GetVersion>>("GetVersion")
        .Function<Fn<&S::SetAction>>("SetAction")
        .Function<Fn<&S::Pause>>("Pause")
        .Function<Fn<&S::Resume>>("Resume")
        .Function<Fn<&S::SetActionCallBack>>("SetActionCallBack")
        .Function<Fn<&S::GetAnimationState>>("GetAnimationState")
        .Function<Fn<&S::Start>>("Start")
        .Eq()
        .ToString()
        .End();
}

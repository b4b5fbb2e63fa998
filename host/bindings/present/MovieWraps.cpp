/*
 * Publishes three movie components to scripts, each on top of a base class from the movie runtime.
 * The two effect components expose a single field, while the pack player also offers playback
 * control and callbacks. Callback setters pass through small free functions that take the object
 * first and forward to the member of the same name; the other methods are bound straight from
 * their member pointers.
 */
#include "host/bindings/present/MovieWraps.h"

#include "host/callbacks/CallbackTypes.h"
#include "host/present/movie/MovieEffect.h"
#include "host/present/movie/MoviePackUI.h"
#include "platform/lua/LuaBinding.h"

namespace {

using middleware::media::MaxFrameDrop;
using middleware::media::MovieStatus;

// Names the callback type in its signature, so that the binding has a concrete type to turn the
// script argument into. The state comes before the callback, and that is also the argument order
// scripts must use.
void SetPlayerStatusCallback(MoviePackUI& self, MovieStatus state,
                             const callbacks::System_Action& callback) {
    self.SetPlayerStatusCallback(state, callback);
}
void SetPlayEndHandler(MoviePackUI& self, const callbacks::System_Action& callback) {
    self.SetPlayEndHandler(callback);
}
// Unlike the two setters above, this callback type carries a float, so the handler receives a
// value when it is called.
void SetPackTotalTimeCallback(MoviePackUI& self, const callbacks::System_Action_float& callback) {
    self.SetPackTotalTimeCallback(callback);
}

}  // namespace

void MovieEffectUIWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<MovieEffectUI, middleware::media::MovieControllerUI>(state, "MovieEffectUI")
        .Eq()
        .ToString()
        .Field<&MovieEffectUI::movie>("movie")
        .End();
}

void MovieEffectWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<MovieEffect, middleware::media::MovieController>(state, "MovieEffect")
        .Eq()
        .ToString()
        .Field<&MovieEffect::movie>("movie")
        .End();
}

void MoviePackUIWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using M = MoviePackUI;
    // SelfFn marks the free functions whose first parameter is the object; Fn marks real members.
    // Scripts see no difference and call both kinds on the object.
    Class<M, middleware::media::MovieControllerUI>(state, "MoviePackUI")
        .Function<Fn<&M::PlayPack>>("PlayPack")
        .Function<SelfFn<&SetPlayerStatusCallback>>("SetPlayerStatusCallback")
        .Function<Fn<&M::RemovePlayerStatusCallback>>("RemovePlayerStatusCallback")
        .Function<SelfFn<&SetPlayEndHandler>>("SetPlayEndHandler")
        .Function<Fn<&M::GetPackTotalTime>>("GetPackTotalTime")
        .Function<SelfFn<&SetPackTotalTimeCallback>>("SetPackTotalTimeCallback")
        .Function<Fn<&M::SetMaxFrameDrop>>("SetMaxFrameDrop")
        .Function<Fn<&M::SetSpeed>>("SetSpeed")
        .Function<Fn<&M::StopPack>>("StopPack")
        .Eq()
        .ToString()
        .Field<&M::packPath>("packPath")
        .Field<&M::movieName>("movieName")
        .Field<&M::packPlayOnStart>("packPlayOnStart")
        .End();
}

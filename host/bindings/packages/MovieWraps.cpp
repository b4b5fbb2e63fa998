/*
 * Publishes the movie player's classes and its frame-drop setting to scripts. Calls and property
 * accesses go straight to the C++ members, except the interface controller's target, which passes
 * through two small functions that convert it to and from an engine handle. The two controllers
 * are bound separately on the component base, while the material builds on the plain controller's
 * binding. No constructor is bound for any of these classes.
 */
#include "host/bindings/packages/MovieWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/middleware/media/MovieController.h"
#include "platform/middleware/media/MovieMaterial.h"

namespace md = middleware::media;
using namespace engine::bind;

namespace {

// Wraps the graphic with HandleOf so that the getter yields the same handle type SetTarget
// accepts; a value read from one controller can be assigned to another.
engine::Handle<engine::Graphic> Target(const md::MovieControllerUI& self) {
    return engine::HandleOf(self.target());
}
void SetTarget(md::MovieControllerUI& self, engine::Handle<engine::Graphic> graphic) {
    self.set_target(std::move(graphic));
}

}  // namespace

// Scripts can name just the limits listed here, so a new enumerator needs its own line.
void middleware_media_MaxFrameDropWrap::Register(engine::LuaState& state) {
    using D = md::MaxFrameDrop;
    Enum<D>(state, "MaxFrameDrop")
        .Value<D::Infinite>("Infinite")
        .Value<D::Disabled>("Disabled")
        .Value<D::One>("One")
        .Value<D::Two>("Two")
        .Value<D::Three>("Three")
        .Value<D::Four>("Four")
        .Value<D::Five>("Five")
        .Value<D::Six>("Six")
        .Value<D::Seven>("Seven")
        .Value<D::Eight>("Eight")
        .Value<D::Nine>("Nine")
        .Value<D::Ten>("Ten")
        .End();
}

void middleware_media_MovieControllerWrap::Register(engine::LuaState& state) {
    using C = md::MovieController;
    Class<C, engine::Component>(state, "MovieController")
        .Function<Fn<&C::Play>>("Play")
        .Function<Fn<&C::Stop>>("Stop")
        .Eq()
        .ToString()
        .Property<&C::playOnStart, &C::set_playOnStart>("playOnStart")
        .Property<&C::maxFrameDrop, &C::set_maxFrameDrop>("maxFrameDrop")
        .End();
}

// Play, Stop and the two settings are bound again because this class is registered on Component,
// not on MovieController. A member added to one controller's table does not appear in the other's.
void middleware_media_MovieControllerUIWrap::Register(engine::LuaState& state) {
    using C = md::MovieControllerUI;
    Class<C, engine::Component>(state, "MovieControllerUI")
        .Function<Fn<&C::Play>>("Play")
        .Function<Fn<&C::Stop>>("Stop")
        .Eq()
        .ToString()
        .Property<&C::playOnStart, &C::set_playOnStart>("playOnStart")
        .Property<&C::maxFrameDrop, &C::set_maxFrameDrop>("maxFrameDrop")
        .Property<&Target, &SetTarget>("target")
        .End();
}

// Adds equality and text alone; Play, Stop, playOnStart and maxFrameDrop are left to the
// MovieController base.
void middleware_media_MovieMaterialWrap::Register(engine::LuaState& state) {
    Class<md::MovieMaterial, md::MovieController>(state, "MovieMaterial").Eq().ToString().End();
}

// A plain record on engine::Object, with its fields bound directly and no playback calls.
void middleware_media_MovieInfoWrap::Register(engine::LuaState& state) {
    using I = md::MovieInfo;
    Class<I, engine::Object>(state, "MovieInfo")
        .Eq()
        .ToString()
        .Field<&I::width>("width")
        .Field<&I::height>("height")
        .Field<&I::totalFrames>("totalFrames")
        .Field<&I::framerateN>("framerateN")
        .Field<&I::framerateD>("framerateD")
        .End();
}

// The 2D prediction item's collision event; its listeners are the engine event's, inherited.
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/physics2d/Physics2DEvents.h"
#include "platform/lua/LuaBinding.h"

void Collision2DEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<Collision2DEvent, engine::Event<Collision2DSignature>>(state, "Collision2DEvent")
        .New<Ctor<>>()
        .ToString()
        .End();
}

// The 2D prediction item's trigger event; its listeners are the engine event's, inherited.
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/physics2d/Physics2DEvents.h"
#include "platform/lua/LuaBinding.h"

void Trigger2DEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<Trigger2DEvent, engine::Event<Trigger2DSignature>>(state, "Trigger2DEvent")
        .New<Ctor<>>()
        .ToString()
        .End();
}

// The tilt component's script table: the static acceleration read, the box reset published both
// as InitRange and under the lifecycle's start name (which runs it), speed and range.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/GravitySensor.h"
#include "platform/lua/LuaBinding.h"

void GravitySensorWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using G = GravitySensor;
    Class<G, engine::Component>(state, "GravitySensor")
        .Function<Fn<&G::GetAcceleration>>("GetAcceleration")
        .Function<Fn<&G::InitRange>>("InitRange")
        .Function<Fn<&G::Start>>("Start")
        .Eq()
        .ToString()
        .Field<&G::speed>("speed")
        .Field<&G::range>("range")
        .End();
}

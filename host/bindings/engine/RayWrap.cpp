// engine.Ray: a half-line from an origin along a unit direction, a value.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Ray.h"
#include "platform/lua/LuaBinding.h"

void engine_RayWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::Ray;
    using engine::Vector3;
    Class<Ray>(state, "Ray")
        .Function<Fn<&Ray::GetPoint>>("GetPoint")
        .New<Ctor<>, Ctor<Vector3, Vector3>>()
        .ToString()
        .Field<&Ray::origin>("origin")
        .Field<&Ray::direction>("direction")
        .End();
}

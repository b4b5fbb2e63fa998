// The target pinch zoom's script table: its target and its limits and speed.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/MultiTouchZoom.h"
#include "platform/lua/LuaBinding.h"

void MultiTouchZoomWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using M = MultiTouchZoom;
    Class<M, engine::Component>(state, "MultiTouchZoom")
        .Function<Fn<&M::SetZoomTarget>>("SetZoomTarget")
        .Eq()
        .ToString()
        .Field<&M::maxZoom>("maxZoom")
        .Field<&M::minZoom>("minZoom")
        .Field<&M::zoomSpeed>("zoomSpeed")
        .End();
}

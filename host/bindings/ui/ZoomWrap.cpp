// The scroll-view content zoom's script table: its limits and its pinch state.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/Zoom.h"
#include "platform/lua/LuaBinding.h"

void ZoomWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<Zoom, engine::Component>(state, "Zoom")
        .Eq()
        .ToString()
        .Field<&Zoom::maxZoom>("maxZoom")
        .Field<&Zoom::minZoom>("minZoom")
        .Field<&Zoom::pinching>("pinching")
        .End();
}

// The rect pinch zoom's script table: its state, its limits and its rects.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/PinchZoom.h"
#include "platform/lua/LuaBinding.h"

void PinchZoomWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = PinchZoom;
    Class<P, engine::Component>(state, "PinchZoom")
        .Eq()
        .ToString()
        .Field<&P::processing>("processing")
        .Field<&P::max>("max")
        .Field<&P::min>("min")
        .Field<&P::rectTransforms>("rectTransforms")
        .End();
}

// LSlider's script table: the three callback setters and clearers, the silent value setter and
// the relays under the event system's handler names.
#include "host/bindings/ui/ControlWraps.h"
#include "host/ui/controls/ExtendedControls.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"

void LSliderWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = LSlider;
    Class<S, engine::Slider>(state, "LSlider")
        .Function<Fn<&S::AddPointDownFunc>>("AddPointDownFunc")
        .Function<Fn<&S::AddPointUpFunc>>("AddPointUpFunc")
        .Function<Fn<&S::AddDragFunc>>("AddDragFunc")
        .Function<Fn<&S::RemovePointDownFunc>>("RemovePointDownFunc")
        .Function<Fn<&S::RemovePointUpFunc>>("RemovePointUpFunc")
        .Function<Fn<&S::RemoveDragFunc>>("RemoveDragFunc")
        .Function<Fn<&S::SetValueWithoutEvent>>("SetValueWithoutEvent")
        .Function<Fn<&S::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&S::OnPointerUp>>("OnPointerUp")
        .Function<Fn<&S::OnDrag>>("OnDrag")
        .Eq()
        .ToString()
        .End();
}

// ButtonEventExtend's script table: its pointer-down relay and event.
#include "host/bindings/ui/ControlWraps.h"
#include "host/ui/controls/ExtendedControls.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"

void ButtonEventExtendWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using B = ButtonEventExtend;
    // The base is Component, not engine::Button as for ButtonExtend, so this table offers no
    // button members: a script must fetch the plain button separately.
    Class<B, engine::Component>(state, "ButtonEventExtend")
        .Function<Fn<&B::OnPointerDown>>("OnPointerDown")
        .Eq()
        .ToString()
        .Property<&B::onPointerDown, &B::set_onPointerDown>("onPointerDown")
        .End();
}

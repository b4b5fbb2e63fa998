// The swipe detector's script table: its distance and its two callbacks.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/HorizontalSlip.h"
#include "platform/lua/LuaBinding.h"

void HorizontalSlipWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = HorizontalSlip;
    Class<H, engine::Component>(state, "HorizontalSlip")
        .Eq()
        .ToString()
        .Field<&H::distance>("distance")
        .Field<&H::leftSliderFunc>("leftSliderFunc")
        .Field<&H::rightSliderFunc>("rightSliderFunc")
        .End();
}

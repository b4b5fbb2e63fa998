// The joystick's script table: its callbacks (a plain script function, the stick and the pad
// callback types), the two interface-hit tests and its four state variables.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/StickController.h"
#include "platform/lua/LuaBinding.h"

void StickControllerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = StickController;
    Class<S, engine::Component>(state, "StickController")
        .Function<Fn<&S::SetStickFunc>>("SetStickFunc")
        .Function<Fn<&S::SetStickModule>>("SetStickModule")
        .Function<Fn<&S::SetJoyStickModule>>("SetJoyStickModule")
        .Function<Fn<&S::ClearStickFunc>>("ClearStickFunc")
        .Function<Fn<&S::IsPointerOverUIObjectByTouch>>("IsPointerOverUIObjectByTouch")
        .Function<Fn<&S::IsPointerOverUIObject>>("IsPointerOverUIObject")
        .Eq()
        .ToString()
        .Field<&S::PressFinger>("PressFinger")
        .Field<&S::FirstPress>("FirstPress")
        .Field<&S::StickBorderRate>("StickBorderRate")
        .Field<&S::UseOwnFuncDetectOverUI>("UseOwnFuncDetectOverUI")
        .End();
}

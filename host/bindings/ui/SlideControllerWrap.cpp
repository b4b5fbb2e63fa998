// The slide surface's script table: its callbacks and the four event handlers under the event
// system's names (a script may call them to simulate an event).
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/SlideController.h"
#include "platform/lua/LuaBinding.h"

void SlideControllerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = SlideController;
    Class<S, engine::Component>(state, "SlideController")
        .Function<Fn<&S::SetStickFunc>>("SetStickFunc")
        .Function<Fn<&S::ClearStickFunc>>("ClearStickFunc")
        .Function<Fn<&S::ClearEvents>>("ClearEvents")
        .Function<Fn<&S::AddBeginDragFunc>>("AddBeginDragFunc")
        .Function<Fn<&S::AddDragFunc>>("AddDragFunc")
        .Function<Fn<&S::AddDragEndFunc>>("AddDragEndFunc")
        .Function<Fn<&S::OnPointerClick>>("OnPointerClick")
        .Function<Fn<&S::OnBeginDrag>>("OnBeginDrag")
        .Function<Fn<&S::OnDrag>>("OnDrag")
        .Function<Fn<&S::OnEndDrag>>("OnEndDrag")
        .Eq()
        .ToString()
        .End();
}

// engine.UIBehaviour (the base of the toolkit's layout and scroll behaviours) and the enum
// engine.CanvasUpdate that their Rebuild handlers take.
#include "host/bindings/toolkit/LayoutWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/UIBehaviour.h"

void engine_UIBehaviourWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::UIBehaviour;
    Class<UIBehaviour, engine::Component>(state, "UIBehaviour")
        .Function<Fn<&UIBehaviour::IsActive>>("IsActive")
        .Eq()
        .ToString()
        .End();
}

void engine_CanvasUpdateWrap::Register(engine::LuaState& state) {
    using engine::CanvasUpdate;
    engine::bind::Enum<CanvasUpdate>(state, "CanvasUpdate")
        .Value<CanvasUpdate::Prelayout>("Prelayout")
        .Value<CanvasUpdate::Layout>("Layout")
        .Value<CanvasUpdate::PostLayout>("PostLayout")
        .Value<CanvasUpdate::PreRender>("PreRender")
        .Value<CanvasUpdate::LatePreRender>("LatePreRender")
        .End();
}

// ButtonExtend's script table: its pointer-down relay, the two sprite sets as boxed
// engine.SpriteState values (a read is a copy; writing one back takes effect), the external
// image, its grey flags and its pointer-down event (published as the engine event it derives
// from, which the API lists no binding of its own for).
#include "host/bindings/ui/ControlWraps.h"
#include "host/ui/controls/ExtendedControls.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"

void ButtonExtendWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using B = ButtonExtend;
    PublishAsBase<B::ButtonPointerDownEvent, engine::Event<void()>>(
        "ButtonExtend.ButtonPointerDownEvent");
    Class<B, engine::Button>(state, "ButtonExtend")
        .Function<Fn<&B::OnPointerDown>>("OnPointerDown")
        .Eq()
        .ToString()
        .Field<&B::overrideSpriteState>("overrideSpriteState")
        .Field<&B::externalImage>("externalImage")
        .Field<&B::externalSpriteState>("externalSpriteState")
        .Field<&B::externalNativeSize>("externalNativeSize")
        .Property<&B::onPointerDown, &B::set_onPointerDown>("onPointerDown")
        .Property<&B::grayOnDisabled, &B::set_grayOnDisabled>("grayOnDisabled")
        .Property<&B::externalGrayOnDisabled, &B::set_externalGrayOnDisabled>(
            "externalGrayOnDisabled")
        .End();
}

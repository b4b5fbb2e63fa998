// The world-map pointers' script tables: the colour under the pointer, the screen point of a
// mask position, the colour-mask click listener and their fields; the sprite group fade.
#include "host/bindings/ui/GraphicsWraps.h"
#include "host/ui/mappointer/FMultiSpriteRenderCtrl.h"
#include "host/ui/mappointer/PointerInfo.h"
#include "host/ui/mappointer/PointerInfoUI.h"
#include "platform/lua/LuaBinding.h"

// Builds three separate component tables, one for the sprite group and two for the map pointers.
// The two pointer classes publish the same three operations under the same names, so script code
// that keeps to those can be written once for both.
void FMultiSpriteRenderCtrlWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using F = FMultiSpriteRenderCtrl;
    // alpha is a plain field, so writing it does not itself run UpdateAlpha, which is published as
    // a call of its own.
    Class<F, engine::Component>(state, "FMultiSpriteRenderCtrl")
        .Function<Fn<&F::Init>>("Init")
        .Function<Fn<&F::UpdateAlpha>>("UpdateAlpha")
        .Eq()
        .ToString()
        .Field<&F::alpha>("alpha")
        .End();
}

// Besides the texture, this pointer exposes layer and cam, which the UI variant's table does not
// add.
void PointerInfoWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = PointerInfo;
    Class<P, engine::Component>(state, "PointerInfo")
        .Function<Fn<&P::GetPointerColor>>("GetPointerColor")
        .Function<Fn<&P::GetMapScreenPos>>("GetMapScreenPos")
        .Function<Fn<&P::AddColorMaskClickListener>>("AddColorMaskClickListener")
        .Eq()
        .ToString()
        .Field<&P::tex>("tex")
        .Field<&P::layer>("layer")
        .Field<&P::cam>("cam")
        .End();
}

void PointerInfoUIWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = PointerInfoUI;
    // Keep the three operation names equal to those of PointerInfo, or scripts shared by both will
    // fail on one of them.
    Class<P, engine::Component>(state, "PointerInfoUI")
        .Function<Fn<&P::GetPointerColor>>("GetPointerColor")
        .Function<Fn<&P::GetMapScreenPos>>("GetMapScreenPos")
        .Function<Fn<&P::AddColorMaskClickListener>>("AddColorMaskClickListener")
        .Eq()
        .ToString()
        .Field<&P::tex>("tex")
        .End();
}

/*
 * Makes the two mask components and the aspect ratio fitter, with its mode enum, available to Lua.
 * Every entry points directly at an engine method or accessor, so no conversion happens here.
 * Mask, RectMask2D and AspectRatioFitter each derive from Component in scripts and share no
 * toolkit base.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

using namespace engine::bind;
using engine::AspectRatioFitter;
using engine::Mask;
using engine::RectMask2D;

// showMaskGraphic is the one property a script can write; rectTransform and graphic have only
// getters.
void engine_MaskWrap::Register(engine::LuaState& state) {
    Class<Mask, engine::Component>(state, "Mask")
        .Function<Fn<&Mask::MaskEnabled>>("MaskEnabled")
        .Function<Fn<&Mask::IsRaycastLocationValid>>("IsRaycastLocationValid")
        .Eq()
        .ToString()
        .Property<&Mask::showMaskGraphic, &Mask::set_showMaskGraphic>("showMaskGraphic")
        .Property<&Mask::rectTransform>("rectTransform")
        .Property<&Mask::graphic>("graphic")
        .End();
}

// Not derived from Mask, so it binds its own IsRaycastLocationValid and has neither MaskEnabled
// nor showMaskGraphic.
void engine_RectMask2DWrap::Register(engine::LuaState& state) {
    Class<RectMask2D, engine::Component>(state, "RectMask2D")
        .Function<Fn<&RectMask2D::IsRaycastLocationValid>>("IsRaycastLocationValid")
        .Eq()
        .ToString()
        .Property<&RectMask2D::rectTransform>("rectTransform")
        .End();
}

// The horizontal and vertical layout steps are bound as separate calls, and a script can set both
// the mode and the ratio.
void engine_AspectRatioFitterWrap::Register(engine::LuaState& state) {
    Class<AspectRatioFitter, engine::Component>(state, "AspectRatioFitter")
        .Function<Fn<&AspectRatioFitter::SetLayoutHorizontal>>("SetLayoutHorizontal")
        .Function<Fn<&AspectRatioFitter::SetLayoutVertical>>("SetLayoutVertical")
        .Eq()
        .ToString()
        .Property<&AspectRatioFitter::aspectMode, &AspectRatioFitter::set_aspectMode>("aspectMode")
        .Property<&AspectRatioFitter::aspectRatio, &AspectRatioFitter::set_aspectRatio>(
            "aspectRatio")
        .End();
}

// Registered under the bare name AspectMode, so it goes into whichever table the caller has open.
void engine_AspectRatioFitter_AspectModeWrap::Register(engine::LuaState& state) {
    using AspectMode = AspectRatioFitter::AspectMode;
    Enum<AspectMode>(state, "AspectMode")
        .Value<AspectMode::None>("None")
        .Value<AspectMode::WidthControlsHeight>("WidthControlsHeight")
        .Value<AspectMode::HeightControlsWidth>("HeightControlsWidth")
        .Value<AspectMode::FitInParent>("FitInParent")
        .Value<AspectMode::EnvelopeParent>("EnvelopeParent")
        .End();
}

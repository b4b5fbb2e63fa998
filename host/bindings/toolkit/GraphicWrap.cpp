/*
 * Makes the drawable UI elements available to Lua: the common base Graphic, its two image classes
 * and the enums that Image uses. No adapter functions are needed, as the entries point directly at
 * engine methods and accessors. Image and RawImage name Graphic as their base, so colour, raycast
 * target, fades and dirty marking are bound once, on Graphic, and only the additions appear in the
 * derived classes.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine::bind;
using engine::Graphic;
using engine::Image;
using engine::RawImage;

// The dirty calls are bound separately, so a script can mark just layout, vertices or material
// instead of everything. rectTransform, canvas, canvasRenderer and depth have a getter only, so a
// script cannot assign them.
void engine_GraphicWrap::Register(engine::LuaState& state) {
    Class<Graphic, engine::Component>(state, "Graphic")
        .Function<Fn<&Graphic::Raycast>>("Raycast")
        .Function<Fn<&Graphic::SetAllDirty>>("SetAllDirty")
        .Function<Fn<&Graphic::SetLayoutDirty>>("SetLayoutDirty")
        .Function<Fn<&Graphic::SetVerticesDirty>>("SetVerticesDirty")
        .Function<Fn<&Graphic::SetMaterialDirty>>("SetMaterialDirty")
        .Function<Fn<&Graphic::CrossFadeColor>>("CrossFadeColor")
        .Function<Fn<&Graphic::CrossFadeAlpha>>("CrossFadeAlpha")
        .Eq()
        .ToString()
        .Property<&Graphic::color, &Graphic::set_color>("color")
        .Property<&Graphic::raycastTarget, &Graphic::set_raycastTarget>("raycastTarget")
        .Property<&Graphic::rectTransform>("rectTransform")
        .Property<&Graphic::canvas>("canvas")
        .Property<&Graphic::canvasRenderer>("canvasRenderer")
        .Property<&Graphic::depth>("depth")
        .End();
}

// sprite and overrideSprite are separate properties with their own accessors. The type and
// fillMethod properties take their values from the two enums registered below.
void engine_ImageWrap::Register(engine::LuaState& state) {
    Class<Image, Graphic>(state, "Image")
        .Function<Fn<&Image::SetNativeSize>>("SetNativeSize")
        .Eq()
        .ToString()
        .Property<&Image::sprite, &Image::set_sprite>("sprite")
        .Property<&Image::overrideSprite, &Image::set_overrideSprite>("overrideSprite")
        .Property<&Image::type, &Image::set_type>("type")
        .Property<&Image::fillMethod, &Image::set_fillMethod>("fillMethod")
        .Property<&Image::fillAmount, &Image::set_fillAmount>("fillAmount")
        .Property<&Image::fillClockwise, &Image::set_fillClockwise>("fillClockwise")
        .Property<&Image::fillOrigin, &Image::set_fillOrigin>("fillOrigin")
        .Property<&Image::preserveAspect, &Image::set_preserveAspect>("preserveAspect")
        .End();
}

// The table is named plainly Type, without any mention of Image. The caller must therefore have
// the right table open when it calls this, or the name lands somewhere else.
void engine_Image_TypeWrap::Register(engine::LuaState& state) {
    using Type = Image::Type;
    Enum<Type>(state, "Type")
        .Value<Type::Simple>("Simple")
        .Value<Type::Sliced>("Sliced")
        .Value<Type::Tiled>("Tiled")
        .Value<Type::Filled>("Filled")
        .End();
}

// Nested in Image just as Type is, and registered under its bare name for the same reason.
void engine_Image_FillMethodWrap::Register(engine::LuaState& state) {
    using FillMethod = Image::FillMethod;
    Enum<FillMethod>(state, "FillMethod")
        .Value<FillMethod::Horizontal>("Horizontal")
        .Value<FillMethod::Vertical>("Vertical")
        .Value<FillMethod::Radial90>("Radial90")
        .Value<FillMethod::Radial180>("Radial180")
        .Value<FillMethod::Radial360>("Radial360")
        .End();
}

// Derives from Graphic and not from Image, so the sprite and fill properties are not part of it;
// it has a texture and a uvRect instead.
void engine_RawImageWrap::Register(engine::LuaState& state) {
    Class<RawImage, Graphic>(state, "RawImage")
        .Function<Fn<&RawImage::SetNativeSize>>("SetNativeSize")
        .Eq()
        .ToString()
        .Property<&RawImage::texture, &RawImage::set_texture>("texture")
        .Property<&RawImage::uvRect, &RawImage::set_uvRect>("uvRect")
        .End();
}

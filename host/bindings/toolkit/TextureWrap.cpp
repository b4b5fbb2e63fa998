/*
 * Publishes the general texture class, the 2D texture and the texture format enum to Lua. Scripts
 * can create a 2D texture and read its size and format, but no property here can be written.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

using namespace engine::bind;
using engine::Texture2D;

void engine_TextureWrap::Register(engine::LuaState& state) {
    // Carries only equality and printing. Texture2D below names Object as its base and not this
    // class, so an entry added here does not reach it.
    Class<engine::Texture, engine::Object>(state, "Texture").Eq().ToString().End();
}

// Textures decoded from bundles and resources are Texture2D objects of their own, beside the
// general texture class.
void engine_Texture2DWrap::Register(engine::LuaState& state) {
    // The constructors differ in argument count, and the third position changes meaning: with
    // three arguments it is a flag, with four it is the format and the flag comes last. So `(64,
    // 64, false)` picks the second form and `(64, 64, TextureFormat.RGBA32, false)` the third.
    Class<Texture2D, engine::Object>(state, "Texture2D")
        .New<Ctor<int32_t, int32_t>, Ctor<int32_t, int32_t, bool>,
             Ctor<int32_t, int32_t, engine::TextureFormat, bool>>()
        .Eq()
        .ToString()
        .Property<&Texture2D::width>("width")
        .Property<&Texture2D::height>("height")
        .Property<&Texture2D::isReadable>("isReadable")
        .Property<&Texture2D::format>("format")
        .Property<&Texture2D::mipmapCount>("mipmapCount")
        .End();
}

void engine_TextureFormatWrap::Register(engine::LuaState& state) {
    using F = engine::TextureFormat;
    // Each entry pairs an enumerator with its own spelling, so scripts and host code use the same
    // format names.
    Enum<F>(state, "TextureFormat")
        .Value<F::Alpha8>("Alpha8")
        .Value<F::ARGB4444>("ARGB4444")
        .Value<F::RGB24>("RGB24")
        .Value<F::RGBA32>("RGBA32")
        .Value<F::ARGB32>("ARGB32")
        .Value<F::RGB565>("RGB565")
        .Value<F::R16>("R16")
        .Value<F::DXT1>("DXT1")
        .Value<F::DXT5>("DXT5")
        .Value<F::RGBA4444>("RGBA4444")
        .Value<F::BGRA32>("BGRA32")
        .Value<F::RHalf>("RHalf")
        .Value<F::RGHalf>("RGHalf")
        .Value<F::RGBAHalf>("RGBAHalf")
        .Value<F::RFloat>("RFloat")
        .Value<F::RGFloat>("RGFloat")
        .Value<F::RGBAFloat>("RGBAFloat")
        .Value<F::ETC_RGB4>("ETC_RGB4")
        .Value<F::ETC2_RGB>("ETC2_RGB")
        .Value<F::ETC2_RGBA8>("ETC2_RGBA8")
        .Value<F::ASTC_4x4>("ASTC_4x4")
        .Value<F::ASTC_5x5>("ASTC_5x5")
        .Value<F::ASTC_6x6>("ASTC_6x6")
        .Value<F::ASTC_8x8>("ASTC_8x8")
        .Value<F::ASTC_10x10>("ASTC_10x10")
        .Value<F::ASTC_12x12>("ASTC_12x12")
        .Value<F::RG16>("RG16")
        .Value<F::R8>("R8")
        .End();
}

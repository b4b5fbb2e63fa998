#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

using namespace engine::bind;
using engine::Texture2D;

void engine_TextureWrap::Register(engine::LuaState& state) {
    Class<engine::Texture, engine::Object>(state, "Texture").Eq().ToString().End();
}

// Textures decoded from bundles and resources are Texture2D objects of their own, beside the
// general texture class.
void engine_Texture2DWrap::Register(engine::LuaState& state) {
    Class<Texture2D, engine::Object>(state, "Texture2D")
        .New<Ctor<int32_t, int32_t>, Ctor<int32_t, int32_t, bool>>()
        .Eq()
        .ToString()
        .Property<&Texture2D::width>("width")
        .Property<&Texture2D::height>("height")
        .Property<&Texture2D::isReadable>("isReadable")
        .End();
}

/*
 * Makes the renderer base and the sprite renderer available to Lua. The lightmap members are bound
 * as data fields on Renderer, with no accessor in between.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/render/Renderer.h"
#include "platform/render/sprites/SpriteRenderer.h"

using namespace engine::bind;
using engine::Renderer;

void engine_RendererWrap::Register(engine::LuaState& state) {
    Class<Renderer, engine::Component>(state, "Renderer")
        .Eq()
        .ToString()
        .Field<&Renderer::lightmapIndex>("lightmapIndex")
        .Field<&Renderer::lightmapScaleOffset>("lightmapScaleOffset")
        .End();
}

// Adds no members of its own; the lightmap fields come from Renderer.
void engine_SpriteRendererWrap::Register(engine::LuaState& state) {
    Class<engine::SpriteRenderer, Renderer>(state, "SpriteRenderer").Eq().ToString().End();
}

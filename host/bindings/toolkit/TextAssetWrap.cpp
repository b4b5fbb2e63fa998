/*
 * Publishes text assets to Lua as read-only objects whose content is available as `text` or as
 * `bytes`, with no constructor.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/assets/TextAsset.h"
#include "platform/lua/LuaBinding.h"

using namespace engine::bind;
using engine::TextAsset;

void engine_TextAssetWrap::Register(engine::LuaState& state) {
    Class<TextAsset, engine::Object>(state, "TextAsset")
        .Eq()
        .ToString()
        .Property<&TextAsset::text>("text")
        .Property<&TextAsset::bytes>("bytes")
        .End();
}

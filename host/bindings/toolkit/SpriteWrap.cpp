/*
 * Publishes sprites to Lua, made through `Create` and read-only afterwards.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <memory>

#include "platform/assets/Sprite.h"
#include "platform/lua/LuaBinding.h"

using namespace engine::bind;
using engine::Rect;
using engine::Sprite;
using engine::Texture2D;
using engine::Vector2;

namespace {

// Leaves the pixels per unit to the Sprite constructor. The texture is moved on, so the sprite
// takes over this reference without another count.
std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot);
}
std::shared_ptr<Sprite> CreateScaled(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                     float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

}  // namespace

// Sprites are made from a texture and a rect inside it; a rect outside the texture fails.
void engine_SpriteWrap::Register(engine::LuaState& state) {
    // No constructor or setter is published, so a script that wants another rect or pivot has to
    // create a new sprite.
    Class<Sprite, engine::Object>(state, "Sprite")
        .Function<Fn<&Create>, Fn<&CreateScaled>>("Create")
        .Eq()
        .ToString()
        .Property<&Sprite::texture>("texture")
        .Property<&Sprite::rect>("rect")
        .Property<&Sprite::pivot>("pivot")
        .Property<&Sprite::pixelsPerUnit>("pixelsPerUnit")
        .End();
}

// The callback types of the web loader and the notice-picture loader, each declared once here.
// They are the engine's multicast callback over the exact call signatures of their callback
// types; the host's typed callback list replaces these aliases with its own types of the same
// signatures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Callback.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

// (byte array) -> nothing: the bytes a web load received. Null means "no bytes" (a missing
// file), which is not the same as an empty array (a request that received nothing). Every
// caller merged into one request receives the same array object.
using BytesAction = engine::Callback<void(std::shared_ptr<std::vector<uint8_t>>)>;
// (texture) -> nothing: a notice picture, or null when it could not be had.
using TextureAction = engine::Callback<void(std::shared_ptr<engine::Texture2D>)>;
// (sprite) -> nothing: a notice picture as a sprite, or null.
using SpriteAction = engine::Callback<void(std::shared_ptr<engine::Sprite>)>;

// Pictures into textures and sprites: the loaders of the "texture" and "sprite" asset types, and
// the same decoding for resources and downloaded bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/assets/AssetTypeRegistry.h"
#include "platform/assets/Sprite.h"
#include "platform/render/Texture2D.h"

namespace engine {

// Decodes PNG or JPEG bytes; throws AssetFormatError naming `what`.
std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes, std::string_view what);

std::shared_ptr<Object> LoadTexture(AssetSource& source);
// A sprite entry is a picture, or names a texture asset of the same bundle in "texture"; the
// optional "rect" [x, y, width, height], "pivot" [x, y] and "pixelsPerUnit" shape it.
std::shared_ptr<Object> LoadSprite(AssetSource& source);

}  // namespace engine

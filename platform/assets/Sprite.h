// A sprite: a rectangle of a texture with a pivot, as pictures of the interface and of 2D scenes
// use them.
#pragma once

#include <memory>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"
#include "platform/render/Texture2D.h"

namespace engine {

class Sprite : public Object {
public:
    // The rect (texels, origin at the bottom left) must lie inside the texture: ArgumentError.
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f);
    // The whole texture.
    static std::shared_ptr<Sprite> Of(std::shared_ptr<Texture2D> texture);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // Normalised within the rect: (0, 0) bottom left, (1, 1) top right.
    const Vector2& pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The nine-slice border in texels: left, bottom, right, top (x, y, z, w); zero at first.
    // Each part finite and not negative, left + right within the width and bottom + top within
    // the height, or ArgumentError and the border unchanged.
    const Vector4& border() const { return border_; }
    void set_border(const Vector4& border);

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

template <>
struct AssetTypeOf<Sprite> {
    static constexpr const AssetType& value = asset_types::Sprite;
};
template <>
struct AssetTypeOf<Texture2D> {
    static constexpr const AssetType& value = asset_types::Texture2D;
};

}  // namespace engine

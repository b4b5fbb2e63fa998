/*
 * Decides whether a touch hits an image by sampling the sprite's alpha under it.
 * IsRaycastLocationValid takes the point from the screen to the rect, then to sprite pixels and
 * last to texture coordinates; MapCoordinate does the middle step, with GetAdjustedBorders fitting
 * the borders for the types that keep them. Cases that need no sampling are answered early, before
 * the rect or the texture is touched.
 */
#include "host/ui/graphics/AlphaCheckImage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "host/ui/WidgetFields.h"
#include "host/ui/graphics/GraphicsTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace {

// Lets one loop serve both axes: 0 is x, and any other index is y.
float Axis(const engine::Vector2& v, int i) {
    return i == 0 ? v.x : v.y;
}
float& Axis(engine::Vector2& v, int i) {
    return i == 0 ? v.x : v.y;
}
// Leading (left, bottom) and trailing (right, top) border of an axis.
float& Leading(engine::Vector4& b, int i) {
    return i == 0 ? b.x : b.y;
}
float& Trailing(engine::Vector4& b, int i) {
    return i == 0 ? b.z : b.w;
}

}  // namespace

void AlphaCheckImage::Register() {
    engine::ComponentRegistry::Register<AlphaCheckImage>(kTypeName);
}

engine::Vector4 AlphaCheckImage::GetAdjustedBorders(engine::Vector4 border,
                                                    const engine::Rect& rect) const {
    const engine::RectTransform* own = rectTransform();
    // The first scaling follows the change from the element's own rect to the rect passed in.
    // Without an own rect the two sizes are equal, and the borders keep their size in this step.
    const engine::Vector2 original = own != nullptr ? own->rect().size() : rect.size();
    const engine::Vector2 adjusted = rect.size();
    for (int i = 0; i < 2; ++i) {
        // An axis of size zero is skipped to avoid dividing by it.
        if (Axis(original, i) != 0.0f) {
            const float ratio = Axis(adjusted, i) / Axis(original, i);
            Leading(border, i) *= ratio;
            Trailing(border, i) *= ratio;
        }
        const float combined = Leading(border, i) + Trailing(border, i);
        // Borders too large for the axis shrink in proportion until they just meet: 30 and 10 on a
        // width of 20 have the ratio 0.5 and become 15 and 5.
        if (Axis(adjusted, i) < combined && combined != 0.0f) {
            const float ratio = Axis(adjusted, i) / combined;
            Leading(border, i) *= ratio;
            Trailing(border, i) *= ratio;
        }
    }
    return border;
}

engine::Vector2 AlphaCheckImage::MapCoordinate(engine::Vector2 local,
                                               const engine::Rect& rect) const {
    const engine::Sprite& sprite = *activeSprite();
    const engine::Vector2 spriteSize = sprite.rect().size();
    const engine::Vector2 rectSize = rect.size();
    if (type() == Type::Simple || type() == Type::Filled) {
        // Plain scaling: x 50 in a rect 200 wide, with a sprite 64 wide, gives 16.
        return {local.x * spriteSize.x / rectSize.x, local.y * spriteSize.y / rectSize.y};
    }
    engine::Vector4 border = sprite.border();
    const float perUnit = pixelsPerUnit();
    // Two sets of borders are needed: `adjusted` tells which zone of the drawn rect the point is
    // in, while `border` stays in sprite pixels to place the result.
    engine::Vector4 adjusted =
        GetAdjustedBorders(engine::Vector4(border.x / perUnit, border.y / perUnit,
                                           border.z / perUnit, border.w / perUnit),
                           rect);
    for (int i = 0; i < 2; ++i) {
        float& value = Axis(local, i);
        if (value <= Leading(adjusted, i)) {
            continue;
        }
        if (Axis(rectSize, i) - value <= Trailing(adjusted, i)) {
            // Keeps the distance to the far edge. With a rect 200 wide and a sprite 64 wide, 195
            // becomes 59, and both lie 5 from the end.
            value -= Axis(rectSize, i) - Axis(spriteSize, i);
            continue;
        }
        if (type() == Type::Sliced) {
            // The stretched middle maps linearly onto the sprite's middle. With borders of 10, a
            // rect of 200 and a sprite of 64, the value 100 gives t = 90 / 180 = 0.5 and lands at
            // 10 + 44 x 0.5 = 32.
            const float from = Leading(adjusted, i);
            const float to = Axis(rectSize, i) - Trailing(adjusted, i);
            const float t =
                from != to ? std::clamp((value - from) / (to - from), 0.0f, 1.0f) : 0.0f;
            const float low = Leading(border, i);
            const float high = Axis(spriteSize, i) - Trailing(border, i);
            value = low + (high - low) * t;
        } else {
            // A tile of no width (the borders cover the sprite) reads its leading border.
            const float tile = Axis(spriteSize, i) - Leading(border, i) - Trailing(border, i);
            const float offset = value - Leading(adjusted, i);
            // Wraps the offset into one tile. With borders of 10 and a sprite of 64 the tile is
            // 44, so the value 100 has offset 90, of which 2 remain after two whole tiles, and the
            // result is 12.
            value = Leading(border, i) +
                    (tile > 0.0f ? offset - std::floor(offset / tile) * tile : 0.0f);
        }
    }
    return local;
}

bool AlphaCheckImage::IsRaycastLocationValid(const engine::Vector2& screenPoint,
                                             engine::Camera* eventCamera) const {
    // Comes before everything else, so an image with the test switched off needs neither a sprite
    // nor a readable texture.
    if (alphaThreshold <= 0.0f) {
        return true;
    }
    if (alphaThreshold > 1.0f) {
        return false;
    }
    const engine::Sprite* sprite = activeSprite();
    // Without a sprite there is no alpha to test, so the touch is accepted.
    if (sprite == nullptr) {
        return true;
    }
    const engine::RectTransform* rect = rectTransform();
    engine::Vector2 local;
    if (rect == nullptr || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                               *rect, screenPoint, eventCamera, local)) {
        return false;
    }
    const engine::Rect drawn = GetPixelAdjustedRect();
    // The local point is measured from the pivot, while MapCoordinate expects it from the
    // lower-left corner. With pivot 0.5 and width 200, x -30 becomes 70.
    local.x += rect->pivot().x * drawn.width;
    local.y += rect->pivot().y * drawn.height;
    local = MapCoordinate(local, drawn);
    const engine::Rect& texels = sprite->rect();
    // Clamping keeps the sample point within the sprite's own part of the texture, even if the
    // mapped point falls slightly outside.
    const engine::Vector2 n(std::clamp(local.x / texels.width, 0.0f, 1.0f),
                            std::clamp(local.y / texels.height, 0.0f, 1.0f));
    const engine::Texture2D* texture = sprite->texture().get();
    try {
        // Thrown as the type caught below, so a missing texture is logged and accepted in the same
        // way as an unreadable one.
        if (texture == nullptr) {
            throw engine::InvalidOperationError("The sprite has no texture");
        }
        // The sprite may be one part of a larger texture, so its origin is added first. A sprite
        // 64 wide at x 128 in a texture 256 wide, sampled at n.x 0.5, gives u = 160 / 256 = 0.625.
        const float u = (texels.x + texels.width * n.x) / static_cast<float>(texture->width());
        const float v = (texels.y + texels.height * n.y) / static_cast<float>(texture->height());
        return texture->GetPixelBilinear(u, v).a >= alphaThreshold;
    } catch (const engine::InvalidOperationError& unreadable) {
        engine::Log::Error(std::string(graphics_texts::kUnreadableTextureHead) + unreadable.what() +
                           graphics_texts::kUnreadableTextureTail);
        return true;
    }
}

void AlphaCheckImage::LoadFields(const nlohmann::json& fields) {
    Image::LoadFields(fields);
    widget_fields::Read(fields, "alphaThreshold", alphaThreshold);
}

nlohmann::json AlphaCheckImage::SaveFields() const {
    nlohmann::json fields = Image::SaveFields();
    fields["alphaThreshold"] = alphaThreshold;
    return fields;
}

/*
 * Loads and saves a sprite renderer's colour on top of the base renderer's fields, and works out
 * the world boxes of sprites and masks. Both bounds methods pass their transform and sprite to one
 * shared helper, so they follow the same rules. Registration ties each of the two types to its
 * type name.
 */
#include "platform/render/sprites/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"

namespace engine {

void SpriteRenderer::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw ArgumentError("SpriteRenderer: fields must be a JSON object");
    }
    Renderer::LoadFields(fields);
    auto it = fields.find("color");
    if (it == fields.end()) {
        return;
    }
    if (!it->is_array() || it->size() != 4) {
        throw ArgumentError("SpriteRenderer: \"color\" must be [r, g, b, a]");
    }
    // Gathered here first, so a bad element throws before color_ changes. Without a "color" field
    // the present colour stays.
    float parts[4];
    for (size_t i = 0; i < 4; ++i) {
        const auto& value = (*it)[i];
        if (!value.is_number() || !std::isfinite(value.get<double>()) ||
            std::fabs(value.get<double>()) > 1e6) {
            throw ArgumentError("SpriteRenderer: \"color\" must be [r, g, b, a]");
        }
        parts[i] = static_cast<float>(value.get<double>());
    }
    color_ = Color(parts[0], parts[1], parts[2], parts[3]);
}

nlohmann::json SpriteRenderer::SaveFields() const {
    nlohmann::json fields = Renderer::SaveFields();
    fields["color"] = {color_.r, color_.g, color_.b, color_.a};
    return fields;
}

namespace {

// The world box around the sprite's rect (its size over its pixels per unit, placed by its
// pivot, z of no depth); an empty box at the object's position without a sprite.
Bounds SpriteBox(const Transform* placement, const Sprite* shown) {
    const Vector3 origin = placement != nullptr ? placement->position() : Vector3::zero;
    // Written as a negated comparison so that NaN is caught along with zero and negative values,
    // before the division below.
    if (shown == nullptr || placement == nullptr || !(shown->pixelsPerUnit() > 0.0f)) {
        return Bounds(origin, Vector3::zero);
    }
    // A 200 by 100 rect at 100 pixels per unit is 2 by 1 units; a pivot of (0.5, 0.5) then puts
    // the low corner at (-1, -0.5).
    const Vector2 size = shown->rect().size() / shown->pixelsPerUnit();
    const Vector2 low(-shown->pivot().x * size.x, -shown->pivot().y * size.y);
    Vector3 min(Vector3::zero);
    Vector3 max(Vector3::zero);
    // Bit 0 of corner picks the right side and bit 1 the top, so 0 to 3 visit all four. Each is
    // transformed because a rotation can make any of them the extreme one.
    for (int corner = 0; corner < 4; ++corner) {
        const Vector3 local(low.x + ((corner & 1) ? size.x : 0.0f),
                            low.y + ((corner & 2) ? size.y : 0.0f), 0.0f);
        const Vector3 world = placement->TransformPoint(local);
        min = corner == 0 ? world : Vector3::Min(min, world);
        max = corner == 0 ? world : Vector3::Max(max, world);
    }
    return Bounds((min + max) * 0.5f, max - min);
}

}  // namespace

Bounds SpriteRenderer::bounds() const {
    return SpriteBox(transform(), sprite());
}

Bounds SpriteMask::bounds() const {
    return SpriteBox(transform(), sprite());
}

void RegisterSpriteRenderers() {
    ComponentRegistry::Register<SpriteRenderer>(SpriteRenderer::kTypeName);
    ComponentRegistry::Register<SpriteMask>(SpriteMask::kTypeName);
}

}  // namespace engine

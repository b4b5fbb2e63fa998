// The renderers of 2D sprites: a sprite renderer (a sprite drawn in a colour) and a sprite mask,
// whose world box, from its sprite and transform, bounds what it masks. Nothing is drawn.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/Sprite.h"
#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";

    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Handle<Sprite> sprite) { sprite_ = std::move(sprite); }
    // White at first.
    const Color& color() const { return color_; }
    void set_color(const Color& color) { color_ = color; }
    // The world box around the sprite as the transform places it (see SpriteMask::bounds).
    Bounds bounds() const override;

    // The renderer's fields and {"color": [r, g, b, a]}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    Handle<Sprite> sprite_;
    Color color_ = Color::white;
};

class SpriteMask : public Renderer {
public:
    static constexpr const char* kTypeName = "SpriteMask";

    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Handle<Sprite> sprite) { sprite_ = std::move(sprite); }
    // The world box around the sprite's rect (its size over its pixels per unit, placed by its
    // pivot, z of no depth) as the transform moves, turns and scales it; an empty box at the
    // object's position without a sprite.
    Bounds bounds() const override;

private:
    Handle<Sprite> sprite_;
};

// Registers both component types for scenes and templates.
void RegisterSpriteRenderers();

}  // namespace engine

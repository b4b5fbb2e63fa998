// A picture element: a sprite (or an override sprite that wins over it), with the fill settings
// that progress bars use and the native size of its sprite.
#pragma once

#include "platform/assets/Sprite.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RaycastFilter.h"

namespace engine {

class Image : public Graphic, public ICanvasRaycastFilter {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };

    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Handle<Sprite> sprite);
    Sprite* overrideSprite() const { return override_sprite_.get(); }
    void set_overrideSprite(Handle<Sprite> sprite);
    // The override sprite when set, else the sprite.
    Sprite* activeSprite() const;

    Type type() const { return type_; }
    void set_type(Type type);
    FillMethod fillMethod() const { return fill_method_; }
    void set_fillMethod(FillMethod method);
    float fillAmount() const { return fill_amount_; }
    // Kept within 0..1.
    void set_fillAmount(float amount);
    bool fillClockwise() const { return fill_clockwise_; }
    void set_fillClockwise(bool clockwise);
    int fillOrigin() const { return fill_origin_; }
    void set_fillOrigin(int origin);
    bool preserveAspect() const { return preserve_aspect_; }
    void set_preserveAspect(bool preserve);

    // The active sprite's size in pixels divided by its pixels per unit; zero without one.
    Vector2 nativeSize() const;
    // Sizes the rect to the native size (anchors kept).
    virtual void SetNativeSize();
    // The active sprite's pixels per unit over the canvas's reference of 100 pixels per unit
    // (1 without a sprite).
    float pixelsPerUnit() const;
    // The rect the image is drawn in; nothing snaps to pixels here, so it is the rect's own.
    Rect GetPixelAdjustedRect() const;

    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

    // The active sprite's texture (none without a sprite).
    Object* mainTexture() const override;

    // Graphic fields plus "type" (0..3), "fillMethod" (0..4), "fillAmount", "fillClockwise",
    // "fillOrigin", "preserveAspect".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    // Simple: one quad with the sprite's texture rect. Sliced: nine quads cut at the sprite's
    // border (a simple quad when it has none). Tiled and filled: the simple quad.
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void AddSliced(VertexHelper& vh, const Sprite& sprite) const;

    Handle<Sprite> sprite_;
    Handle<Sprite> override_sprite_;
    Type type_ = Type::Simple;
    FillMethod fill_method_ = FillMethod::Radial360;
    float fill_amount_ = 1.0f;
    bool fill_clockwise_ = true;
    int fill_origin_ = 0;
    bool preserve_aspect_ = false;
};

// A picture element showing a whole texture (or a part of it given by uvRect).
class RawImage : public Graphic {
public:
    // Any texture object; its native size is known when it is a Texture2D or a RenderTexture.
    Object* texture() const { return texture_.get(); }
    void set_texture(Handle<Object> texture);
    const Rect& uvRect() const { return uv_rect_; }
    void set_uvRect(const Rect& rect);

    Vector2 nativeSize() const;
    void SetNativeSize();

    Object* mainTexture() const override { return texture(); }

    // Graphic fields plus "uvRect": [x, y, w, h].
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    // One quad over the rect with the uvRect's texture coordinates.
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Handle<Object> texture_;
    Rect uv_rect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine

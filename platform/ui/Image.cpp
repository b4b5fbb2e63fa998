/*
 * Draws sprites and raw textures as textured quads and sizes rects to fit them. Setters store a
 * value and mark the graphic dirty, and OnPopulateMesh later turns the stored state into quads.
 * For an Image the active sprite drives everything: its rect becomes texture coordinates through
 * OuterUV, and its border cuts the nine pieces in AddSliced. RawImage skips sprites and maps its
 * uvRect straight onto one quad. Both share SizeRect for their native size.
 */
#include "platform/ui/Image.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VertexHelper.h"

namespace engine {
namespace {

// Moves anchorMax onto anchorMin before setting the size delta. With the anchors apart the delta
// would be added to the stretched span between them; with them together it is the whole size.
void SizeRect(RectTransform* rect, const Vector2& size) {
    if (rect == nullptr) {
        return;
    }
    rect->set_anchorMax(rect->anchorMin());
    rect->set_sizeDelta(size);
}

}  // namespace

void Image::set_sprite(Handle<Sprite> sprite) {
    // Two handles can compare equal while only one still has a living object, so liveness is
    // compared too. Without it, such an assignment would be skipped and the graphic would not be
    // redrawn.
    if (sprite == sprite_ && sprite.alive() == sprite_.alive()) {
        return;
    }
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::set_overrideSprite(Handle<Sprite> sprite) {
    if (sprite == override_sprite_ && sprite.alive() == override_sprite_.alive()) {
        return;
    }
    override_sprite_ = std::move(sprite);
    SetAllDirty();
}

Sprite* Image::activeSprite() const {
    // An override whose handle yields null falls through to the plain sprite, so clearing the
    // override brings the sprite back without setting it again.
    Sprite* over = override_sprite_.get();
    return over ? over : sprite_.get();
}

void Image::set_type(Type type) {
    type_ = type;
    SetVerticesDirty();
}

// Resets the origin to 0, so a caller that wants another origin must set it after the method.
void Image::set_fillMethod(FillMethod method) {
    fill_method_ = method;
    fill_origin_ = 0;
    SetVerticesDirty();
}

void Image::set_fillAmount(float amount) {
    // NaN fails both comparisons of the clamp below and would be stored as it is. It also differs
    // from itself, so each later call would mark the vertices dirty.
    if (std::isnan(amount)) {
        throw ArgumentError("fill amount must be a number");
    }
    const float clamped = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
    // Compares the clamped value, so setting 1.7 on an image already at 1 changes nothing and asks
    // for no rebuild.
    if (clamped != fill_amount_) {
        fill_amount_ = clamped;
        SetVerticesDirty();
    }
}

void Image::set_fillClockwise(bool clockwise) {
    fill_clockwise_ = clockwise;
    SetVerticesDirty();
}

void Image::set_fillOrigin(int origin) {
    fill_origin_ = origin;
    SetVerticesDirty();
}

void Image::set_preserveAspect(bool preserve) {
    preserve_aspect_ = preserve;
    SetVerticesDirty();
}

Vector2 Image::nativeSize() const {
    const Sprite* active = activeSprite();
    // Written as a negated "greater than" so that NaN is turned away together with zero and
    // negative values before the division.
    if (active == nullptr || !(active->pixelsPerUnit() > 0.0f)) {
        return Vector2::zero;
    }
    return active->rect().size() / active->pixelsPerUnit();
}

void Image::SetNativeSize() {
    if (activeSprite() == nullptr) {
        return;
    }
    SizeRect(rectTransform(), nativeSize());
    SetAllDirty();
}

namespace {

// The canvas's units per sprite texel: a sprite of 100 pixels per unit maps one texel to one
// unit, as the toolkit's reference resolution does.
constexpr float kReferencePixelsPerUnit = 100.0f;

// The sprite's rect in texture coordinates: x, y, xMax, yMax.
Vector4 OuterUV(const Sprite& sprite, float insetLeft = 0, float insetBottom = 0,
                float insetRight = 0, float insetTop = 0) {
    const auto& texture = sprite.texture();
    const float w = texture ? static_cast<float>(texture->width()) : 0.0f;
    const float h = texture ? static_cast<float>(texture->height()) : 0.0f;
    // Without a texture, or with one of no size, the division below has no meaning, so the quad
    // gets the full 0..1 range.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        return Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    }
    const Rect& r = sprite.rect();
    // Insets are in texels and move each edge inward. For a texture 256 wide and a sprite rect
    // from x 64 to 96, the outer edges are 0.25 and 0.375; a left inset of 8 moves the first to 72
    // / 256 = 0.28125.
    return Vector4((r.x + insetLeft) / w, (r.y + insetBottom) / h, (r.xMax() - insetRight) / w,
                   (r.yMax() - insetTop) / h);
}

// Both borders of one axis shrink in proportion when together they exceed the rect's size.
void FitBorders(float size, float& low, float& high) {
    const float both = low + high;
    if (both > 0.0f && size < both) {
        // Borders of 20 and 40 on a size of 30 give a scale of 30 / 60 = 0.5, so they become 10
        // and 20 and meet without overlapping. A size of zero or less collapses both to 0.
        const float scale = size > 0.0f ? size / both : 0.0f;
        low *= scale;
        high *= scale;
    }
}

}  // namespace

Object* Image::mainTexture() const {
    const Sprite* sprite = activeSprite();
    return sprite != nullptr ? sprite->texture().get() : nullptr;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const Sprite* sprite = activeSprite();
    if (sprite == nullptr) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    const Vector4& border = sprite->border();
    const bool hasBorder = border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f;
    // A sliced image whose sprite has no positive border would only have its centre piece to show,
    // so it takes the single quad below.
    if (type() == Type::Sliced && hasBorder) {
        AddSliced(vh, *sprite);
        return;
    }
    AddQuad(vh, drawRect(), OuterUV(*sprite));
}

void Image::AddSliced(VertexHelper& vh, const Sprite& sprite) const {
    const Rect r = drawRect();
    const Vector4& b = sprite.border();
    // Canvas units per texel: at 50 pixels per unit this is 2, so a border of 8 texels is drawn 16
    // units wide.
    const float toUnits = kReferencePixelsPerUnit / sprite.pixelsPerUnit();
    float left = b.x * toUnits, bottom = b.y * toUnits, right = b.z * toUnits, top = b.w * toUnits;
    FitBorders(r.width, left, right);
    FitBorders(r.height, bottom, top);
    const Vector4 outer = OuterUV(sprite);
    // Uses the border in texels, not the scaled and fitted one. When FitBorders shrinks the
    // corners on screen, they still show the whole corner of the sprite, squeezed instead of
    // cropped.
    const Vector4 inner = OuterUV(sprite, b.x, b.y, b.z, b.w);
    const float xs[] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    const float us[] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[] = {outer.y, inner.y, inner.w, outer.w};
    // Neighbouring cells take their shared edge from the same array entry, in position and in
    // texture coordinates, so the pieces meet exactly. The corners keep their border size while
    // the middle row and column take up the rest.
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            AddQuad(vh, Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                    Vector4(us[x], vs[y], us[x + 1], vs[y + 1]));
        }
    }
}

float Image::pixelsPerUnit() const {
    const Sprite* active = activeSprite();
    return active != nullptr ? active->pixelsPerUnit() / kReferencePixelsPerUnit : 1.0f;
}

Rect Image::GetPixelAdjustedRect() const {
    const RectTransform* rect = rectTransform();
    return rect != nullptr ? rect->rect() : Rect();
}

bool Image::IsRaycastLocationValid(const Vector2&, Camera*) const {
    return true;
}

// Writes most members directly, so loading "fillMethod" does not reset the origin as its setter
// would, and one SetAllDirty at the end covers them. Only the fill amount uses its setter, for the
// clamp. The counts 4 and 5 must follow the sizes of the Type and FillMethod enums.
void Image::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Image");
    Graphic::LoadFields(fields);
    ui_detail::ReadEnum(fields, "type", 4, type_);
    ui_detail::ReadEnum(fields, "fillMethod", 5, fill_method_);
    float amount = fill_amount_;
    if (ui_detail::ReadFloat(fields, "fillAmount", amount)) {
        set_fillAmount(amount);
    }
    ui_detail::ReadBool(fields, "fillClockwise", fill_clockwise_);
    ui_detail::ReadInt(fields, "fillOrigin", fill_origin_);
    ui_detail::ReadBool(fields, "preserveAspect", preserve_aspect_);
    SetAllDirty();
}

nlohmann::json Image::SaveFields() const {
    nlohmann::json fields = Graphic::SaveFields();
    fields["type"] = static_cast<int>(type_);
    fields["fillMethod"] = static_cast<int>(fill_method_);
    fields["fillAmount"] = fill_amount_;
    fields["fillClockwise"] = fill_clockwise_;
    fields["fillOrigin"] = fill_origin_;
    fields["preserveAspect"] = preserve_aspect_;
    return fields;
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect& uv = uvRect();
    AddQuad(vh, drawRect(), Vector4(uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax()));
}

void RawImage::set_texture(Handle<Object> texture) {
    texture_ = std::move(texture);
    SetAllDirty();
}

void RawImage::set_uvRect(const Rect& rect) {
    uv_rect_ = rect;
    SetVerticesDirty();
}

Vector2 RawImage::nativeSize() const {
    // The object is held as a plain Object, so its size is reached by casting to each known
    // texture type in turn. The uvRect scales the result: a texture 512 wide shown with a uvRect
    // width of 0.5 has a native width of 256.
    if (const auto* target = dynamic_cast<const RenderTexture*>(texture_.get())) {
        return {static_cast<float>(target->width()) * uv_rect_.width,
                static_cast<float>(target->height()) * uv_rect_.height};
    }
    const auto* texture = dynamic_cast<const Texture2D*>(texture_.get());
    if (texture == nullptr) {
        return Vector2::zero;
    }
    return {static_cast<float>(texture->width()) * uv_rect_.width,
            static_cast<float>(texture->height()) * uv_rect_.height};
}

void RawImage::SetNativeSize() {
    if (texture_.get() == nullptr) {
        return;
    }
    SizeRect(rectTransform(), nativeSize());
    SetAllDirty();
}

void RawImage::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "RawImage");
    Graphic::LoadFields(fields);
    ui_detail::ReadRect(fields, "uvRect", uv_rect_);
}

nlohmann::json RawImage::SaveFields() const {
    nlohmann::json fields = Graphic::SaveFields();
    fields["uvRect"] = ui_detail::Json(uv_rect_);
    return fields;
}

}  // namespace engine

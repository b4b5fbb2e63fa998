#include "platform/ui/Image.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

void SizeRect(RectTransform* rect, const Vector2& size) {
    if (rect == nullptr) {
        return;
    }
    rect->set_anchorMax(rect->anchorMin());
    rect->set_sizeDelta(size);
}

}  // namespace

void Image::set_sprite(Handle<Sprite> sprite) {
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
    Sprite* over = override_sprite_.get();
    return over ? over : sprite_.get();
}

void Image::set_type(Type type) {
    type_ = type;
    SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod method) {
    fill_method_ = method;
    fill_origin_ = 0;
    SetVerticesDirty();
}

void Image::set_fillAmount(float amount) {
    if (std::isnan(amount)) {
        throw ArgumentError("fill amount must be a number");
    }
    const float clamped = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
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

float Image::pixelsPerUnit() const {
    constexpr float kReferencePixelsPerUnit = 100.0f;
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

void RawImage::set_texture(Handle<Object> texture) {
    texture_ = std::move(texture);
    SetAllDirty();
}

void RawImage::set_uvRect(const Rect& rect) {
    uv_rect_ = rect;
    SetVerticesDirty();
}

Vector2 RawImage::nativeSize() const {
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

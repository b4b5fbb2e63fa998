#include "platform/ui/Slider.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {
namespace {

Handle<RectTransform> HandleOfRect(RectTransform* rect) {
    return rect ? Handle<RectTransform>(
                      std::static_pointer_cast<RectTransform>(rect->shared_from_this()))
                : Handle<RectTransform>();
}

RectTransform* ParentRect(RectTransform* rect) {
    return rect ? dynamic_cast<RectTransform*>(rect->parent()) : nullptr;
}

}  // namespace

Slider::Slider() : on_value_changed_(std::make_shared<SliderEvent>()) {}

int Slider::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

float Slider::Clamp(float value) const {
    float clamped = Mathf::Clamp(value, min_value_, max_value_);
    if (whole_numbers_) {
        clamped = std::round(clamped);
    }
    return clamped;
}

float Slider::value() const {
    return whole_numbers_ ? std::round(value_) : value_;
}

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) {
        throw ArgumentError("slider value must be a number");
    }
    const float next = Clamp(value);
    if (next == value_) {
        return;
    }
    value_ = next;
    UpdateVisuals();
    if (notify) {
        const auto event = on_value_changed_;
        event->Invoke(next);
    }
}

void Slider::set_minValue(float value) {
    min_value_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::set_maxValue(float value) {
    max_value_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool whole) {
    whole_numbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(min_value_, max_value_)) {
        return 0.0f;
    }
    return Mathf::Clamp01((value() - min_value_) / (max_value_ - min_value_));
}

void Slider::set_normalizedValue(float value) {
    set_value(Mathf::Lerp(min_value_, max_value_, value));
}

void Slider::set_direction(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

RectTransform* Slider::fillRect() const {
    return fill_rect_.get();
}
RectTransform* Slider::handleRect() const {
    return handle_rect_.get();
}

void Slider::set_fillRect(RectTransform* rect) {
    fill_rect_ = HandleOfRect(rect);
    UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* rect) {
    handle_rect_ = HandleOfRect(rect);
    UpdateVisuals();
}

void Slider::set_onValueChanged(std::shared_ptr<SliderEvent> event) {
    if (!event) {
        throw ArgumentError("a slider's value event cannot be null");
    }
    on_value_changed_ = std::move(event);
}

void Slider::UpdateVisuals() {
    const int i = axis();
    const float shown = normalizedValue();
    if (RectTransform* fill = fill_rect_.get()) {
        Vector2 anchorMin = Vector2::zero;
        Vector2 anchorMax = Vector2::one;
        auto* picture = fill->sceneObject() ? fill->sceneObject()->GetComponent<Image>() : nullptr;
        if (picture != nullptr && picture->type() == Image::Type::Filled) {
            picture->set_fillAmount(shown);
        } else if (reversed()) {
            anchorMin[i] = 1.0f - shown;
        } else {
            anchorMax[i] = shown;
        }
        fill->set_anchorMin(anchorMin);
        fill->set_anchorMax(anchorMax);
    }
    if (RectTransform* handle = handle_rect_.get()) {
        Vector2 anchorMin = Vector2::zero;
        Vector2 anchorMax = Vector2::one;
        anchorMin[i] = anchorMax[i] = reversed() ? 1.0f - shown : shown;
        handle->set_anchorMin(anchorMin);
        handle->set_anchorMax(anchorMax);
    }
}

RectTransform* Slider::clickRect() const {
    if (RectTransform* container = ParentRect(handle_rect_.get())) {
        return container;
    }
    return ParentRect(fill_rect_.get());
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() &&
           eventData.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, Camera* camera) {
    RectTransform* area = clickRect();
    const int i = axis();
    if (area == nullptr || !(area->rect().size()[i] > 0.0f)) {
        return;
    }
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera,
                                                                  cursor)) {
        return;
    }
    cursor -= area->rect().position();
    const float share = Mathf::Clamp01((cursor - offset_)[i] / area->rect().size()[i]);
    set_normalizedValue(reversed() ? 1.0f - share : share);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    offset_ = Vector2::zero;
    RectTransform* handle = handle_rect_.get();
    if (ParentRect(handle) != nullptr &&
        RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position,
                                                           eventData.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *handle, eventData.position, eventData.pressEventCamera(), local)) {
            offset_ = local;  // a press on the handle keeps it under the pointer
        }
    } else {
        UpdateDrag(eventData, eventData.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (MayDrag(eventData)) {
        UpdateDrag(eventData, eventData.pressEventCamera());
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnMove(AxisEventData& eventData) {
    if (!IsActive() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const float step = whole_numbers_ ? 1.0f : (max_value_ - min_value_) * 0.1f;
    const bool horizontal = axis() == 0;
    const bool along = horizontal ? (eventData.moveDir == MoveDirection::Left ||
                                     eventData.moveDir == MoveDirection::Right)
                                  : (eventData.moveDir == MoveDirection::Up ||
                                     eventData.moveDir == MoveDirection::Down);
    if (!along) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool increase =
        eventData.moveDir == MoveDirection::Right || eventData.moveDir == MoveDirection::Up;
    Set(value() + ((increase != reversed()) ? step : -step), true);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    UpdateVisuals();
}

void Slider::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Slider");
    Selectable::LoadFields(fields);
    ui_detail::ReadFloat(fields, "minValue", min_value_);
    ui_detail::ReadFloat(fields, "maxValue", max_value_);
    ui_detail::ReadBool(fields, "wholeNumbers", whole_numbers_);
    ui_detail::ReadEnum(fields, "direction", 4, direction_);
    ui_detail::ReadReference(fields, "fillRect", fill_rect_);
    ui_detail::ReadReference(fields, "handleRect", handle_rect_);
    float value = value_;
    if (ui_detail::ReadFloat(fields, "value", value)) {
        value_ = Clamp(value);
    }
}

nlohmann::json Slider::SaveFields() const {
    nlohmann::json fields = Selectable::SaveFields();
    fields["minValue"] = min_value_;
    fields["maxValue"] = max_value_;
    fields["wholeNumbers"] = whole_numbers_;
    fields["value"] = value_;
    fields["direction"] = static_cast<int>(direction_);
    fields["fillRect"] = ui_detail::Reference(fill_rect_.get());
    fields["handleRect"] = ui_detail::Reference(handle_rect_.get());
    return fields;
}

}  // namespace engine

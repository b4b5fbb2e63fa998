/*
 * Turns presses, drags, navigation moves and direct assignments into one stored value and shows it
 * through the anchors of the fill and handle rects. Each of these paths ends in Set, which clamps,
 * stores, redraws and then notifies, in that order. Changes to the range or the rounding pass the
 * stored value through Set again and then redraw by themselves, because Set returns early when the
 * value stays equal. Loading writes the fields directly, with no redraw or notification, and
 * OnEnable later clamps the value and shows it.
 */
#include "platform/ui/SliderBase.h"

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

// The handle shares ownership through shared_from_this, so a rect passed here must already be
// owned by a shared_ptr. Null gives an empty handle.
Handle<RectTransform> HandleOfRect(RectTransform* rect) {
    return rect ? Handle<RectTransform>(
                      std::static_pointer_cast<RectTransform>(rect->shared_from_this()))
                : Handle<RectTransform>();
}

// Null for a null rect, for one without a parent and for a parent that is not a RectTransform.
RectTransform* ParentRect(RectTransform* rect) {
    return rect ? dynamic_cast<RectTransform*>(rect->parent()) : nullptr;
}

}  // namespace

// The result indexes Vector2 components: 0 is x, 1 is y.
int SliderBase::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool SliderBase::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

float SliderBase::Clamp(float value) const {
    float clamped = Mathf::Clamp(value, min_value_, max_value_);
    if (whole_numbers_) {
        // Halves round away from zero: in a range of 0 to 10, 2.5 becomes 3.
        clamped = std::round(clamped);
    }
    return clamped;
}

// Rounds again on reading because loading can turn whole numbers on without supplying a value,
// which leaves a fraction in value_ until the next Set.
float SliderBase::value() const {
    return whole_numbers_ ? std::round(value_) : value_;
}

void SliderBase::Set(float value, bool notify) {
    // NaN compares unequal even to itself, so once stored it would pass the equality test below on
    // every call.
    if (std::isnan(value)) {
        throw ArgumentError("slider value must be a number");
    }
    const float next = Clamp(value);
    // An equal value ends here without redraw or event. This also stops a listener that assigns
    // the same value back from looping.
    if (next == value_) {
        return;
    }
    // Stored before the event is raised, so a listener that reads value() gets the new one.
    value_ = next;
    UpdateVisuals();
    if (notify) {
        NotifyValueChanged(next);
    }
}

void SliderBase::set_minValue(float value) {
    min_value_ = value;
    Set(value_, true);
    // Needed even when the value did not move, since its share of the range did: 5 in 0 to 10
    // shows at 0.5, and with the minimum raised to 4 it shows at 1/6, while Set returned early.
    UpdateVisuals();
}

void SliderBase::set_maxValue(float value) {
    max_value_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void SliderBase::set_wholeNumbers(bool whole) {
    whole_numbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

float SliderBase::normalizedValue() const {
    // Equal ends would divide by zero below; such a slider shows as empty.
    if (Mathf::Approximately(min_value_, max_value_)) {
        return 0.0f;
    }
    return Mathf::Clamp01((value() - min_value_) / (max_value_ - min_value_));
}

void SliderBase::set_normalizedValue(float value) {
    // Set applies the clamp and the rounding, so 0.26 of a whole-number range of 0 to 10 gives 2.6
    // and stores 3.
    set_value(Mathf::Lerp(min_value_, max_value_, value));
}

void SliderBase::set_direction(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void SliderBase::SetDirection(Direction direction, bool includeRectLayouts) {
    // Both are read before direction_ is overwritten, as the test below compares old with new.
    // Left-to-right to right-to-left flips the rects; left-to-right to bottom-to-top does not.
    const int oldAxis = axis();
    const bool oldReversed = reversed();
    direction_ = direction;
    if (includeRectLayouts && axis() == oldAxis && reversed() != oldReversed) {
        if (auto* own = dynamic_cast<RectTransform*>(transform())) {
            RectTransformUtility::FlipLayoutOnAxis(*own, axis(), true, true);
        }
    }
    UpdateVisuals();
}

RectTransform* SliderBase::fillRect() const {
    return fill_rect_.get();
}
RectTransform* SliderBase::handleRect() const {
    return handle_rect_.get();
}

void SliderBase::set_fillRect(RectTransform* rect) {
    fill_rect_ = HandleOfRect(rect);
    UpdateVisuals();
}

void SliderBase::set_handleRect(RectTransform* rect) {
    handle_rect_ = HandleOfRect(rect);
    UpdateVisuals();
}

// Only the anchors on the slider's axis follow the value; the other axis stays stretched from 0 to
// 1. At a share of 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed, and the handle's two
// anchors meet at 0.3 or 0.7.
void SliderBase::UpdateVisuals() {
    const int i = axis();
    const float shown = normalizedValue();
    if (RectTransform* fill = fill_rect_.get()) {
        Vector2 anchorMin = Vector2::zero;
        Vector2 anchorMax = Vector2::one;
        auto* picture = fill->sceneObject() ? fill->sceneObject()->GetComponent<Image>() : nullptr;
        // A filled image shows the share through its fill amount, so its anchors stay fully
        // stretched; narrowing them too would apply the share twice.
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

// The area that maps pointer positions to values is the parent of the handle, or of the fill when
// the handle has no parent rect.
RectTransform* SliderBase::clickRect() const {
    if (RectTransform* container = ParentRect(handle_rect_.get())) {
        return container;
    }
    return ParentRect(fill_rect_.get());
}

bool SliderBase::MayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() &&
           eventData.button == PointerEventData::InputButton::Left;
}

void SliderBase::UpdateDrag(const PointerEventData& eventData, Camera* camera) {
    RectTransform* area = clickRect();
    const int i = axis();
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones before the division below.
    if (area == nullptr || !(area->rect().size()[i] > 0.0f)) {
        return;
    }
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera,
                                                                  cursor)) {
        return;
    }
    // Measures the cursor from the rect's own position, so dividing by the size gives a share: 50
    // along a width of 200 is 0.25, or 0.75 when reversed.
    cursor -= area->rect().position();
    const float share = Mathf::Clamp01((cursor - offset_)[i] / area->rect().size()[i]);
    set_normalizedValue(reversed() ? 1.0f - share : share);
}

void SliderBase::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    // Cleared on each accepted press, or the grab offset of an earlier handle press would shift
    // this one.
    offset_ = Vector2::zero;
    RectTransform* handle = handle_rect_.get();
    // A null handle has no parent rect, so this test also guards the dereference. A press on the
    // handle leaves the value alone until a drag; a press elsewhere moves the value at once.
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

void SliderBase::OnDrag(PointerEventData& eventData) {
    if (MayDrag(eventData)) {
        UpdateDrag(eventData, eventData.pressEventCamera());
    }
}

void SliderBase::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The input module then skips its distance test, so the first pointer movement after the press
    // already drags.
    eventData.useDragThreshold = false;
}

void SliderBase::OnMove(AxisEventData& eventData) {
    if (!IsActive() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    // Without whole numbers a move is a tenth of the range: 0.5 for 0 to 5.
    const float step = whole_numbers_ ? 1.0f : (max_value_ - min_value_) * 0.1f;
    const bool horizontal = axis() == 0;
    const bool along = horizontal ? (eventData.moveDir == MoveDirection::Left ||
                                     eventData.moveDir == MoveDirection::Right)
                                  : (eventData.moveDir == MoveDirection::Up ||
                                     eventData.moveDir == MoveDirection::Down);
    // Moves across the slider's axis are left to Selectable, so navigation can still leave the
    // control.
    if (!along) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool increase =
        eventData.moveDir == MoveDirection::Right || eventData.moveDir == MoveDirection::Up;
    // A reversed direction swaps the sign: Right on a right-to-left slider subtracts the step. At
    // an end of the range Set clamps and nothing changes, but the move is still not passed on to
    // navigation.
    Set(value() + ((increase != reversed()) ? step : -step), true);
}

void SliderBase::Rebuild(CanvasUpdate executing) {
    if (executing == CanvasUpdate::Prelayout) {
        UpdateVisuals();
    }
}

Transform* SliderBase::canvasElementTransform() const {
    return transform();
}

Object* SliderBase::canvasElementOwner() const {
    return const_cast<SliderBase*>(this);
}

void SliderBase::OnEnable() {
    Selectable::OnEnable();
    // Brings a loaded value into range without raising the event. The redraw after it covers the
    // case where the value was already in range and Set returned early.
    Set(value_, false);
    UpdateVisuals();
}

void SliderBase::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    Selectable::OnDisable();
}

void SliderBase::LoadSliderFields(const nlohmann::json& fields, const char* component) {
    ui_detail::RequireObject(fields, component);
    Selectable::LoadFields(fields);
    ui_detail::ReadFloat(fields, "minValue", min_value_);
    ui_detail::ReadFloat(fields, "maxValue", max_value_);
    ui_detail::ReadBool(fields, "wholeNumbers", whole_numbers_);
    ui_detail::ReadEnum(fields, "direction", 4, direction_);
    ui_detail::ReadReference(fields, "fillRect", fill_rect_);
    ui_detail::ReadReference(fields, "handleRect", handle_rect_);
    // Read after the range and the rounding flag because Clamp uses them: a value of 50 with a
    // maximum of 100 would be cut to 1 under the default maximum. When no value is read, value_
    // keeps its old content.
    float value = value_;
    if (ui_detail::ReadFloat(fields, "value", value)) {
        value_ = Clamp(value);
    }
}

nlohmann::json SliderBase::SaveSliderFields() const {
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

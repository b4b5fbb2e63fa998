/*
 * Turns presses, drags and directional moves into a value from 0 to 1 and shows it by setting the
 * handle's anchors inside its parent rect. Input goes through Set, which snaps the value, drops it
 * if nothing changed, redraws, and only then raises the event. LoadFields writes the value
 * directly, without redraw or event, and OnEnable brings the handle into line afterwards. A drag
 * depends on the grip offset that OnBeginDrag stores for the OnDrag calls after it.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {

// The event exists from the start and set_onValueChanged refuses null, so Set can invoke it
// without a check.
Scrollbar::Scrollbar() : on_value_changed_(std::make_shared<ScrollEvent>()) {}

// The result doubles as the index into Vector2 for anchors, sizes and pointer positions.
int Scrollbar::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

// When reversed, value 0 puts the handle at the right or top end.
bool Scrollbar::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

// With 5 steps there are 4 intervals: 0.6 becomes 2.4, rounds to 2 and gives 0.5. A step count of
// 1 must skip this, as it would divide by zero.
float Scrollbar::Snap(float value) const {
    float snapped = Mathf::Clamp01(value);
    if (number_of_steps_ > 1) {
        const float stops = static_cast<float>(number_of_steps_ - 1);
        snapped = std::round(snapped * stops) / stops;
    }
    return snapped;
}

float Scrollbar::value() const {
    return value_;
}

void Scrollbar::Set(float value, bool notify) {
    // NaN equals nothing, so it would pass the no-change test below and end up in the anchors.
    if (std::isnan(value)) {
        throw ArgumentError("scroll bar value must be a number");
    }
    // The comparison uses the snapped value: at 0.5 with 5 steps, a request for 0.55 snaps back to
    // 0.5 and raises no event.
    const float next = Snap(value);
    if (next == value_) {
        return;
    }
    // Value and handle are updated before the event, so a listener that reads the bar or calls Set
    // again finds the new state.
    value_ = next;
    UpdateVisuals();
    if (notify) {
        const auto event = on_value_changed_;  // a listener may replace the event
        event->Invoke(next);
    }
}

void Scrollbar::set_size(float size) {
    if (std::isnan(size)) {
        throw ArgumentError("scroll bar size must be a number");
    }
    // The value stays as it is, but the handle still moves, because its position depends on the
    // size too.
    size_ = Mathf::Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int steps) {
    number_of_steps_ = steps;
    // Moves the current value to the nearest new stop and notifies if that changes it: 0.3 with 3
    // steps becomes 0.5.
    Set(value_, true);
    UpdateVisuals();
}

void Scrollbar::set_direction(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

RectTransform* Scrollbar::handleRect() const {
    return handle_rect_.get();
}

void Scrollbar::set_handleRect(RectTransform* rect) {
    // The handle is built from the rect's own shared pointer, so the rect must already be owned by
    // one. Null clears the reference.
    handle_rect_ = rect ? Handle<RectTransform>(
                              std::static_pointer_cast<RectTransform>(rect->shared_from_this()))
                        : Handle<RectTransform>();
    UpdateVisuals();
}

void Scrollbar::set_onValueChanged(std::shared_ptr<ScrollEvent> event) {
    if (!event) {
        throw ArgumentError("a scroll bar's value event cannot be null");
    }
    on_value_changed_ = std::move(event);
}

// Null without a handle, or when the handle's parent is not a RectTransform; dragging is then
// ignored.
RectTransform* Scrollbar::containerRect() const {
    RectTransform* handle = handle_rect_.get();
    return handle ? dynamic_cast<RectTransform*>(handle->parent()) : nullptr;
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handle_rect_.get();
    if (handle == nullptr) {
        return;
    }
    const int i = axis();
    // The handle can travel only the part it does not cover. Value 0.25 with size 0.2 gives a
    // movement of 0.2 and anchors 0.2 to 0.4; reversed, they are 0.6 to 0.8. The other axis keeps
    // 0 to 1 and so fills the container.
    const float movement = value_ * (1.0f - size_);
    Vector2 anchorMin = Vector2::zero;
    Vector2 anchorMax = Vector2::one;
    if (reversed()) {
        anchorMin[i] = 1.0f - movement - size_;
        anchorMax[i] = 1.0f - movement;
    } else {
        anchorMin[i] = movement;
        anchorMax[i] = movement + size_;
    }
    handle->set_anchorMin(anchorMin);
    handle->set_anchorMax(anchorMax);
}

bool Scrollbar::MayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() &&
           eventData.button == PointerEventData::InputButton::Left;
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* container = containerRect();
    RectTransform* handle = handle_rect_.get();
    if (container == nullptr || handle == nullptr) {
        return;
    }
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *container, eventData.position, eventData.pressEventCamera(), cursor)) {
        return;
    }
    // Measured from the container's corner, with the grip offset removed so that the handle does
    // not jump to the pointer.
    const Vector2 handleCentre = cursor - offset_ - container->rect().position();
    // Size minus sizeDelta is the span between the anchors, so half of it leads from the centre to
    // the anchored corner. In a 200 wide container with size 0.2, a centre at 100 gives a corner
    // at 80; with 160 remaining, the share is 0.5.
    const Vector2 handleCorner =
        handleCentre - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
    const int i = axis();
    const float remaining = container->rect().size()[i] * (1.0f - size_);
    // Nothing is left to travel when the handle fills the container or the container has no
    // length. The negated test also stops NaN before the division.
    if (!(remaining > 0.0f)) {
        return;
    }
    const float share = handleCorner[i] / remaining;
    Set(Mathf::Clamp01(reversed() ? 1.0f - share : share), true);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) {
        return;
    }
    // The base class handles selection and the pressed look first, also for a press that moves
    // nothing.
    Selectable::OnPointerDown(eventData);
    RectTransform* handle = handle_rect_.get();
    if (handle == nullptr || RectTransformUtility::RectangleContainsScreenPoint(
                                 *handle, eventData.position, eventData.enterEventCamera())) {
        return;
    }
    // A press on the track moves the handle one length towards the pointer.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *handle, eventData.position, eventData.pressEventCamera(), local)) {
        return;
    }
    // The sign tells on which side of the handle's local origin the press fell. From 0.5 with size
    // 0.2, a press on the positive side gives 0.7, or 0.3 when reversed.
    const float change = local[axis()] < 0.0f ? -size_ : size_;
    Set(value_ + (reversed() ? -change : change), true);
}

void Scrollbar::OnPointerUp(PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The drag begins with the first pointer movement, so small adjustments are not lost to the
    // threshold.
    eventData.useDragThreshold = false;
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    // A container implies a handle, which is why the handle is used below without a null check.
    if (!MayDrag(eventData) || containerRect() == nullptr) {
        return;
    }
    // This stays zero when the drag began on the track, and the handle then centres on the
    // pointer.
    offset_ = Vector2::zero;
    RectTransform* handle = handle_rect_.get();
    // Tests where the button went down, since the pointer may have moved before the drag began.
    if (RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.pressPosition,
                                                           eventData.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *handle, eventData.pressPosition, eventData.pressEventCamera(), local)) {
            offset_ = local - handle->rect().center();  // the handle stays under the pointer
        }
    }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    // Checked on each event, so a bar that becomes inactive or non-interactable during a drag
    // stops following the pointer.
    if (MayDrag(eventData)) {
        UpdateDrag(eventData);
    }
}

void Scrollbar::OnEndDrag(PointerEventData& eventData) {
    (void)eventData;  // nothing to finish; controls built on the bar add their own
}

// A move along the bar's axis changes the value and keeps the selection here, even at either end;
// a move across it navigates to a neighbour.
void Scrollbar::OnMove(AxisEventData& eventData) {
    if (!IsActive() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool horizontal = axis() == 0;
    const bool along = horizontal ? (eventData.moveDir == MoveDirection::Left ||
                                     eventData.moveDir == MoveDirection::Right)
                                  : (eventData.moveDir == MoveDirection::Up ||
                                     eventData.moveDir == MoveDirection::Down);
    if (!along) {
        Selectable::OnMove(eventData);
        return;
    }
    // One stop per move: 5 steps give 0.25. A continuous bar moves by a tenth.
    const float step =
        number_of_steps_ > 1 ? 1.0f / static_cast<float>(number_of_steps_ - 1) : 0.1f;
    const bool increase =
        eventData.moveDir == MoveDirection::Right || eventData.moveDir == MoveDirection::Up;
    // Reversal flips the sign, so the handle goes the way that was pressed: Right on a
    // right-to-left bar lowers the value.
    Set(value_ + ((increase != reversed()) ? step : -step), true);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    // Snaps a value set before enabling, without an event. The separate redraw is needed because
    // Set returns early when the value is unchanged.
    Set(value_, false);
    UpdateVisuals();
}

void Scrollbar::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Scrollbar");
    Selectable::LoadFields(fields);
    float size = size_;
    if (ui_detail::ReadFloat(fields, "size", size)) {
        size_ = std::isnan(size) ? size_ : Mathf::Clamp01(size);
    }
    ui_detail::ReadInt(fields, "numberOfSteps", number_of_steps_);
    ui_detail::ReadEnum(fields, "direction", 4, direction_);
    ui_detail::ReadReference(fields, "handleRect", handle_rect_);
    // Read after the step count, because Snap depends on it. NaN leaves the previous value in
    // place.
    float value = value_;
    if (ui_detail::ReadFloat(fields, "value", value) && !std::isnan(value)) {
        value_ = Snap(value);
    }
}

nlohmann::json Scrollbar::SaveFields() const {
    nlohmann::json fields = Selectable::SaveFields();
    fields["value"] = value_;
    fields["size"] = size_;
    fields["numberOfSteps"] = number_of_steps_;
    // Stored as a number, so renumbering the directions would change the meaning of saved data.
    fields["direction"] = static_cast<int>(direction_);
    fields["handleRect"] = ui_detail::Reference(handle_rect_.get());
    return fields;
}

}  // namespace engine

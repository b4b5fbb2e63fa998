#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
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

// The pull an edge gives when the content is dragged past it.
float RubberDelta(float overStretching, float viewSize) {
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           Mathf::Sign(overStretching);
}

}  // namespace

ScrollRect::ScrollRect() : on_value_changed_(std::make_shared<ScrollRectEvent>()) {}

RectTransform* ScrollRect::content() const {
    return content_.get();
}
RectTransform* ScrollRect::viewport() const {
    return viewport_.get();
}

void ScrollRect::set_content(RectTransform* content) {
    content_ = HandleOfRect(content);
}
void ScrollRect::set_viewport(RectTransform* viewport) {
    viewport_ = HandleOfRect(viewport);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* view = viewport_.get()) {
        return view;
    }
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::set_onValueChanged(std::shared_ptr<ScrollRectEvent> event) {
    if (!event) {
        throw ArgumentError("a scroll rect's value event cannot be null");
    }
    on_value_changed_ = std::move(event);
}

ScrollRect::Box ScrollRect::ContentBoundsInView() const {
    const RectTransform* content = content_.get();
    const RectTransform* view = viewRect();
    if (content == nullptr || view == nullptr) {
        return {};
    }
    const Matrix4x4 toView = view->worldToLocalMatrix();
    Box box{Vector2(std::numeric_limits<float>::max(), std::numeric_limits<float>::max()),
            Vector2(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest())};
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector2 local(toView.MultiplyPoint3x4(corner));
        box.min = Vector2::Min(box.min, local);
        box.max = Vector2::Max(box.max, local);
    }
    return box;
}

void ScrollRect::UpdateBounds() const {
    const RectTransform* view = viewRect();
    if (view == nullptr) {
        return;
    }
    const Rect viewArea = view->rect();
    view_bounds_ = {viewArea.min(), viewArea.max()};
    content_bounds_ = ContentBoundsInView();
    const RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    // A content smaller than the view counts as view-sized, placed by its pivot.
    auto adjust = [&](Box& bounds) {
        const Vector2 excess = view_bounds_.size() - bounds.size();
        const Vector2 pivot = content->pivot();
        for (int axis = 0; axis < 2; ++axis) {
            if (excess[axis] > 0.0f) {
                const float center = (bounds.min[axis] + bounds.max[axis]) * 0.5f -
                                     excess[axis] * (pivot[axis] - 0.5f);
                const float half = view_bounds_.size()[axis] * 0.5f;
                bounds.min[axis] = center - half;
                bounds.max[axis] = center + half;
            }
        }
    };
    adjust(content_bounds_);
    if (movement_type_ != MovementType::Clamped) {
        return;
    }
    // Clamped content never shows a gap at an edge: measure it where it would be held.
    Vector2 delta = Vector2::zero;
    for (int axis = 0; axis < 2; ++axis) {
        if (view_bounds_.max[axis] > content_bounds_.max[axis]) {
            delta[axis] = std::min(view_bounds_.min[axis] - content_bounds_.min[axis],
                                   view_bounds_.max[axis] - content_bounds_.max[axis]);
        } else if (view_bounds_.min[axis] < content_bounds_.min[axis]) {
            delta[axis] = std::max(view_bounds_.min[axis] - content_bounds_.min[axis],
                                   view_bounds_.max[axis] - content_bounds_.max[axis]);
        }
    }
    if (!horizontal_)
        delta.x = 0.0f;
    if (!vertical_)
        delta.y = 0.0f;
    if (delta.sqrMagnitude() > 1e-12f) {
        content_bounds_.min += delta;
        content_bounds_.max += delta;
        adjust(content_bounds_);
    }
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset = Vector2::zero;
    if (movement_type_ == MovementType::Unrestricted) {
        return offset;
    }
    Vector2 min = content_bounds_.min;
    Vector2 max = content_bounds_.max;
    if (horizontal_) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = view_bounds_.max.x - max.x;
        const float minOffset = view_bounds_.min.x - min.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical_) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = view_bounds_.max.y - max.y;
        const float minOffset = view_bounds_.min.y - min.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    const float content = content_bounds_.size().x;
    const float view = view_bounds_.size().x;
    if (content <= view || Mathf::Approximately(content, view)) {
        return view_bounds_.min.x > content_bounds_.min.x ? 1.0f : 0.0f;
    }
    return (view_bounds_.min.x - content_bounds_.min.x) / (content - view);
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    const float content = content_bounds_.size().y;
    const float view = view_bounds_.size().y;
    if (content <= view || Mathf::Approximately(content, view)) {
        return view_bounds_.min.y > content_bounds_.min.y ? 1.0f : 0.0f;
    }
    return (view_bounds_.min.y - content_bounds_.min.y) / (content - view);
}

Vector2 ScrollRect::normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::set_normalizedPosition(const Vector2& value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.get();
    if (content == nullptr || (axis != 0 && axis != 1) || !std::isfinite(value)) {
        return;
    }
    UpdateBounds();
    const float hidden = content_bounds_.size()[axis] - view_bounds_.size()[axis];
    const float minPosition = view_bounds_.min[axis] - value * hidden;
    Vector3 local = content->localPosition();
    const float next = local[axis] + minPosition - content_bounds_.min[axis];
    if (std::fabs(local[axis] - next) > 0.01f) {
        local[axis] = next;
        content->set_localPosition(local);
        velocity_[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->anchoredPosition();
    if (!horizontal_)
        position.x = current.x;
    if (!vertical_)
        position.y = current.y;
    if (position != current) {
        content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) {
        velocity_ = Vector2::zero;
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* view = viewRect();
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() ||
        view == nullptr || !content_.alive()) {
        return;
    }
    UpdateBounds();
    pointer_start_ = Vector2::zero;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *view, eventData.position, eventData.pressEventCamera(), pointer_start_);
    content_start_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* view = viewRect();
    RectTransform* content = content_.get();
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left ||
        !isActiveAndEnabled() || view == nullptr || content == nullptr) {
        return;
    }
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *view, eventData.position, eventData.pressEventCamera(), cursor)) {
        return;
    }
    UpdateBounds();
    Vector2 position = content_start_ + (cursor - pointer_start_);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movement_type_ == MovementType::Elastic) {
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, view_bounds_.size().x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, view_bounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) {
        dragging_ = false;
    }
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* content = content_.get();
    if (!isActiveAndEnabled() || content == nullptr) {
        return;
    }
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1.0f;  // the wheel's up scrolls the content down
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (eventData.IsScrolling()) {
        scrolling_ = true;
    }
    Vector2 position = content->anchoredPosition() + delta * scroll_sensitivity_;
    if (movement_type_ == MovementType::Clamped) {
        position += CalculateOffset(position - content->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero);
    if (dt > 0.0f) {
        if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
            Vector2 position = content->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                if (movement_type_ == MovementType::Elastic && offset[axis] != 0.0f) {
                    float speed = velocity_[axis];
                    const float smoothTime = scrolling_ ? elasticity_ * 3.0f : elasticity_;
                    const float now = content->anchoredPosition()[axis];
                    position[axis] = Mathf::SmoothDamp(now, now + offset[axis], speed, smoothTime,
                                                       Mathf::Infinity, dt);
                    velocity_[axis] = std::fabs(speed) < 1.0f ? 0.0f : speed;
                } else if (inertia_) {
                    velocity_[axis] *= std::pow(deceleration_rate_, dt);
                    if (std::fabs(velocity_[axis]) < 1.0f)
                        velocity_[axis] = 0.0f;
                    position[axis] += velocity_[axis] * dt;
                } else {
                    velocity_[axis] = 0.0f;
                }
            }
            if (movement_type_ == MovementType::Clamped) {
                offset = CalculateOffset(position - content->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia_) {
            const Vector2 moved = (content->anchoredPosition() - prev_position_) / dt;
            velocity_ = Vector2::Lerp(velocity_, moved, dt * 10.0f);
        }
    }
    if (!(view_bounds_ == prev_view_bounds_) || !(content_bounds_ == prev_content_bounds_) ||
        content->anchoredPosition() != prev_position_) {
        const auto event = on_value_changed_;
        event->Invoke(normalizedPosition());
        UpdatePrevData();
    }
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    if (const RectTransform* content = content_.get()) {
        prev_position_ = content->anchoredPosition();
    }
    prev_view_bounds_ = view_bounds_;
    prev_content_bounds_ = content_bounds_;
}

void ScrollRect::OnEnable() {
    UpdateBounds();
    UpdatePrevData();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2::zero;
}

void ScrollRect::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "ScrollRect");
    ui_detail::ReadBool(fields, "horizontal", horizontal_);
    ui_detail::ReadBool(fields, "vertical", vertical_);
    ui_detail::ReadEnum(fields, "movementType", 3, movement_type_);
    ui_detail::ReadFloat(fields, "elasticity", elasticity_);
    ui_detail::ReadBool(fields, "inertia", inertia_);
    ui_detail::ReadFloat(fields, "decelerationRate", deceleration_rate_);
    ui_detail::ReadFloat(fields, "scrollSensitivity", scroll_sensitivity_);
    ui_detail::ReadReference(fields, "content", content_);
    ui_detail::ReadReference(fields, "viewport", viewport_);
}

nlohmann::json ScrollRect::SaveFields() const {
    return {{"horizontal", horizontal_},
            {"content", ui_detail::Reference(content_.get())},
            {"viewport", ui_detail::Reference(viewport_.get())},
            {"vertical", vertical_},
            {"movementType", static_cast<int>(movement_type_)},
            {"elasticity", elasticity_},
            {"inertia", inertia_},
            {"decelerationRate", deceleration_rate_},
            {"scrollSensitivity", scroll_sensitivity_}};
}

}  // namespace engine

/*
 * Moves a content rect behind a view rect in answer to drags, the wheel, scrollbars and code, and
 * keeps the bars in step. Input handlers write the content's anchored position at once; the late
 * update then adds spring-back and inertia, and raises the value event if the position or bounds
 * differ from the last snapshot. The movement rules read two cached boxes, view_bounds_ and
 * content_bounds_, both in the view's local space, so the bounds must be refreshed before an
 * offset or normalized position is computed. The layout passes shrink the view and the bars to
 * make room for one another.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Scrollbar.h"

namespace engine {
namespace {

// The handle is built from the rect's shared ownership, so the rect must already be held by a
// shared_ptr. A null rect gives an empty handle, which is how a reference is cleared.
Handle<RectTransform> HandleOfRect(RectTransform* rect) {
    return rect ? Handle<RectTransform>(
                      std::static_pointer_cast<RectTransform>(rect->shared_from_this()))
                : Handle<RectTransform>();
}

// The pull an edge gives when the content is dragged past it.
float RubberDelta(float overStretching, float viewSize) {
    // The result grows ever more slowly and stays below viewSize. With 100 past the edge of a 200
    // view: 100 * 0.55 / 200 = 0.275, 1 - 1 / 1.275 = 0.216, times 200 gives about 43. The sign of
    // the input is kept.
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

// The cached bounds still describe the old content after this call; the next bounds refresh, at
// the latest in the late update, measures the new one.
void ScrollRect::set_content(RectTransform* content) {
    content_ = HandleOfRect(content);
}
void ScrollRect::set_viewport(RectTransform* viewport) {
    viewport_ = HandleOfRect(viewport);
}

// Without a viewport the scroll rect's own rect is the view. The result is null if the transform
// is not a RectTransform, so callers check it.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* view = viewport_.get()) {
        return view;
    }
    return dynamic_cast<RectTransform*>(transform());
}

Scrollbar* ScrollRect::horizontalScrollbar() const {
    return bars_[0].get();
}
Scrollbar* ScrollRect::verticalScrollbar() const {
    return bars_[1].get();
}
void ScrollRect::set_horizontalScrollbar(Scrollbar* bar) {
    SetBar(0, bar);
}
void ScrollRect::set_verticalScrollbar(Scrollbar* bar) {
    SetBar(1, bar);
}

// Swaps the bar of one axis (0 horizontal, 1 vertical) and moves the listener along with it.
// Removal comes before adding, so setting the same bar again does not leave it with two listeners.
void ScrollRect::SetBar(int axis, Scrollbar* bar) {
    // The bar may outlive this view: its listener holds the view weakly and does nothing once
    // the view is gone.
    const std::weak_ptr<Object> self = weak_from_this();
    const auto listener = Callback<void(float)>::FromFunctor(
        [self, axis](float value) {
            const auto view = self.lock();
            if (view && !view->IsDestroyed()) {
                static_cast<ScrollRect*>(view.get())->OnScrollbarValueChanged(axis, value);
            }
        },
        reinterpret_cast<const char*>(this) + axis);  // one identity per axis
    // The listener built in this call can remove the one added by an earlier call because both
    // carry the same identity, taken from this object's address plus the axis.
    if (Scrollbar* old = bars_[axis].get()) {
        old->onValueChanged()->RemoveListener(listener);
    }
    bars_[axis] = HandleOf(bar);
    if (bar != nullptr) {
        bar->onValueChanged()->AddListener(listener);
    }
    SetDirty();
}

void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibility value) {
    visibility_[0] = value;
    SetDirty();
}
void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibility value) {
    visibility_[1] = value;
    SetDirty();
}
void ScrollRect::set_horizontalScrollbarSpacing(float value) {
    bar_spacing_[0] = value;
    SetDirty();
}
void ScrollRect::set_verticalScrollbarSpacing(float value) {
    bar_spacing_[1] = value;
    SetDirty();
}

// Works on the cached bounds, so they must be current. The 0.01 slack keeps rounding from calling
// up a bar: content of 200.005 in a view of 200 still counts as fitting.
bool ScrollRect::ScrollingNeeded(int axis) const {
    return content_bounds_.size()[axis] > view_bounds_.size()[axis] + 0.01f;
}

// Making room means resizing the viewport against this rect, so it applies only to an explicit
// viewport that is a direct child. The fallback view, this rect itself, is never shrunk.
bool ScrollRect::Expands(int axis) const {
    const RectTransform* view = viewport_.get();
    return bars_[axis].alive() && visibility_[axis] == ScrollbarVisibility::AutoHideAndExpandViewport &&
           view != nullptr && view->parent() == transform();
}

void ScrollRect::UpdateScrollbars(const Vector2& offset) {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars_[axis].get();
        if (bar == nullptr) {
            continue;
        }
        const float content = content_bounds_.size()[axis];
        // The handle shows the visible share of the content and shrinks while the content is
        // pulled past an edge. A view of 200 over content of 800 gives 0.25; with an offset of 40
        // it gives (200 - 40) / 800 = 0.2. Content of zero size gives a full handle instead of a
        // division by zero.
        bar->set_size(content > 0.0f
                          ? Mathf::Clamp01((view_bounds_.size()[axis] - std::fabs(offset[axis])) /
                                           content)
                          : 1.0f);
        // Set without notice, because the bar's value event leads back to OnScrollbarValueChanged
        // and the view would be answering its own update.
        bar->SetValueWithoutNotify(axis == 0 ? horizontalNormalizedPosition()
                                             : verticalNormalizedPosition());
    }
}

void ScrollRect::UpdateScrollbarVisibility() {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars_[axis].get();
        SceneObject* object = bar ? bar->sceneObject() : nullptr;
        if (object == nullptr) {
            continue;
        }
        // Modes other than Permanent show the bar only while the content overflows on its axis.
        // SetActive is called only on a real change, so a steady state costs no activation work.
        const bool show = visibility_[axis] == ScrollbarVisibility::Permanent || ScrollingNeeded(axis);
        if (object->activeSelf() != show) {
            object->SetActive(show);
        }
    }
}

void ScrollRect::SetLayoutHorizontal() {
    RectTransform* view = viewport_.get();
    if (view == nullptr || !(Expands(0) || Expands(1))) {
        return;
    }
    // Start from a view that fills its parent, as if no bar were shown. Otherwise the room taken
    // in the last pass would make the content look too large and keep the bars up.
    view->set_anchorMin(Vector2::zero);
    view->set_anchorMax(Vector2::one);
    view->set_sizeDelta(Vector2::zero);
    view->set_anchoredPosition(Vector2::zero);
    // The content is laid out again before measuring because its size may depend on the view's,
    // and ScrollingNeeded reads only the cached bounds.
    auto refit = [&] {
        if (RectTransform* content = content_.get()) {
            LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        }
        RefreshBounds();
    };
    refit();
    auto barRect = [&](int axis) { return dynamic_cast<RectTransform*>(bars_[axis]->transform()); };
    // The vertical bar goes first and its width can make the horizontal one necessary. In a 300
    // wide view, fixed content of 290 fits; a bar of 20 with spacing 0 leaves 280, and the test
    // for axis 0 below then sees an overflow. With stretched anchors the size delta is added to
    // the parent's size, so the room is taken as a negative value.
    if (Expands(1) && ScrollingNeeded(1)) {
        if (RectTransform* bar = barRect(1)) {
            view->set_sizeDelta({-(bar->rect().width + bar_spacing_[1]), view->sizeDelta().y});
            refit();
        }
    }
    if (Expands(0) && ScrollingNeeded(0)) {
        if (RectTransform* bar = barRect(0)) {
            view->set_sizeDelta({view->sizeDelta().x, -(bar->rect().height + bar_spacing_[0])});
            refit();
        }
    }
}

void ScrollRect::set_onValueChanged(std::shared_ptr<ScrollRectEvent> event) {
    // The late update invokes the event without a null check, so null is refused here.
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
    // The box starts inside out, so the first corner replaces both ends. Taking the extremes of
    // the four corners also covers content that is rotated or scaled against the view.
    Box box{Vector2(std::numeric_limits<float>::max(), std::numeric_limits<float>::max()),
            Vector2(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest())};
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector2 local(toView.MultiplyPoint3x4(corner));
        box.min = Vector2::Min(box.min, local);
        box.max = Vector2::Max(box.max, local);
    }
    return box;
}

// A content smaller than the view counts as view-sized, placed by its pivot.
void ScrollRect::Adjust(Box& bounds) const {
    const RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    const Vector2 excess = view_bounds_.size() - bounds.size();
    const Vector2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // The box grows to the view's size around the pivot. With a view 100 wide and content from
        // 0 to 40, the excess is 60: pivot 0 gives centre 20 + 30 = 50 and a box from 0 to 100,
        // while pivot 1 gives centre -10 and a box from -60 to 40. The edge at the pivot stays
        // where it was.
        if (excess[axis] > 0.0f) {
            const float center =
                (bounds.min[axis] + bounds.max[axis]) * 0.5f - excess[axis] * (pivot[axis] - 0.5f);
            const float half = view_bounds_.size()[axis] * 0.5f;
            bounds.min[axis] = center - half;
            bounds.max[axis] = center + half;
        }
    }
}

// The content bounds as the movement rules see them (view bounds already taken).
ScrollRect::Box ScrollRect::BoundsFor(const Box& raw) const {
    Box bounds = raw;
    if (content_.get() == nullptr) {
        return bounds;
    }
    Adjust(bounds);
    if (movement_type_ != MovementType::Clamped) {
        return bounds;
    }
    // Clamped content never shows a gap at an edge: measure it where it would be held.
    Vector2 delta = Vector2::zero;
    // The box moves only until the first edge meets. For a view from 0 to 100 and content from
    // -250 to 50, the gap at the upper end is 50 and the lower end has 250 to spare; the smaller
    // wins and the box becomes -200 to 100. The second branch mirrors this for a gap at the lower
    // end, where both values are negative or zero and the larger is taken.
    for (int axis = 0; axis < 2; ++axis) {
        if (view_bounds_.max[axis] > bounds.max[axis]) {
            delta[axis] = std::min(view_bounds_.min[axis] - bounds.min[axis],
                                   view_bounds_.max[axis] - bounds.max[axis]);
        } else if (view_bounds_.min[axis] < bounds.min[axis]) {
            delta[axis] = std::max(view_bounds_.min[axis] - bounds.min[axis],
                                   view_bounds_.max[axis] - bounds.max[axis]);
        }
    }
    // A locked axis is not corrected, since the content will not be moved along it either.
    if (!horizontal_)
        delta.x = 0.0f;
    if (!vertical_)
        delta.y = 0.0f;
    if (delta.sqrMagnitude() > 1e-12f) {
        bounds.min += delta;
        bounds.max += delta;
        Adjust(bounds);
    }
    return bounds;
}

// Measures without touching the items or forcing a layout, which lets the const getters call it.
// The cached boxes are overwritten even though the method is const. The view box is stored first
// because BoundsFor reads it.
void ScrollRect::RefreshBounds() const {
    const RectTransform* view = viewRect();
    if (view == nullptr) {
        return;
    }
    const Rect viewArea = view->rect();
    view_bounds_ = {viewArea.min(), viewArea.max()};
    content_bounds_ = BoundsFor(ContentBoundsInView());
}

void ScrollRect::UpdateBounds(bool updateItems) {
    const RectTransform* view = viewRect();
    if (view == nullptr) {
        return;
    }
    const Rect viewArea = view->rect();
    view_bounds_ = {viewArea.min(), viewArea.max()};
    Box raw = ContentBoundsInView();
    // If UpdateItems reports a change, the content's layout is stale, so it is rebuilt at once and
    // measured again. Skipping this would leave the movement rules with the old size.
    if (updateItems && content_.get() != nullptr && UpdateItems(view_bounds_, raw)) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(content_.get());
        raw = ContentBoundsInView();
    }
    content_bounds_ = BoundsFor(raw);
}

// Gives the correction that brings the content back to the view's edge after a move by delta, or
// zero if no gap opens. With a view from 0 to 100 and content from -300 to 100, a delta of -50
// leaves the upper end at 50, so the offset is +50. Gaps within 0.001 are ignored, and a locked
// axis stays zero.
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

// Gives the hidden part below the view's lower edge as a share of the whole hidden part: a view
// from 0 to 100 over content from -75 to 225 gives 75 / 200 = 0.375. Content pulled past an edge
// can give a value outside 0 to 1. When nothing is hidden the divisor would be zero, so the result
// is 0 or 1 by position.
float ScrollRect::horizontalNormalizedPosition() const {
    RefreshBounds();
    const float content = content_bounds_.size().x;
    const float view = view_bounds_.size().x;
    if (content <= view || Mathf::Approximately(content, view)) {
        return view_bounds_.min.x > content_bounds_.min.x ? 1.0f : 0.0f;
    }
    return (view_bounds_.min.x - content_bounds_.min.x) / (content - view);
}

// Same calculation on y: 0 is the bottom of the content and 1 the top.
float ScrollRect::verticalNormalizedPosition() const {
    RefreshBounds();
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

// The reverse of the normalized getters. With 200 hidden, a view starting at 0 and a value of
// 0.375, the content's lower edge belongs at -75, and the local position shifts by the distance
// from there to the present edge. A value that is not finite is ignored, as it would spoil the
// position for good.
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
    // Differences up to 0.01 are dropped, so tiny echoes of a bar's value do not move the content.
    // After a real move the speed on this axis is cleared, or inertia would carry the content away
    // from the requested place.
    if (std::fabs(local[axis] - next) > 0.01f) {
        local[axis] = next;
        content->set_localPosition(local);
        velocity_[axis] = 0.0f;
        UpdateBounds();
    }
}

// The common exit for drag, wheel and late update moves. A locked axis keeps its present value
// here, so callers may pass both coordinates freely.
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

// A press stops a running glide even if no drag follows.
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
    // The pointer start is taken in the view's space, not the content's, because the content moves
    // under the pointer during the drag.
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
    // The target is worked out from the drag's start, not from the last event, so neither clamping
    // nor the rubber pull accumulates and the content meets the pointer again on the way back.
    Vector2 position = content_start_ + (cursor - pointer_start_);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    // The offset has already put the content on the edge; elastic movement gives part of the
    // excess back. Dragged 100 too far in a 200 view, the offset is -100 and about 43 is returned,
    // so the content rests 43 past the edge. Clamped content stays on the edge.
    if (movement_type_ == MovementType::Elastic) {
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, view_bounds_.size().x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, view_bounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is left alone, so the late update can let the content glide on or spring back.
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
    // With a single scroll axis the stronger of the two wheel directions drives it, so a sideways
    // wheel also scrolls a vertical list.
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
    // Only clamped content is corrected here. Elastic content may run past the edge, and the late
    // update brings it back, with three times the smooth time while scrolling_ is set.
    if (movement_type_ == MovementType::Clamped) {
        position += CalculateOffset(position - content->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    ScrollViewLateUpdate();
}

void ScrollRect::ScrollViewLateUpdate() {
    RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    // Unscaled time keeps scrolling alive while the game's time scale is zero. A zero step skips
    // the motion, and with it the division by dt below.
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero);
    if (dt > 0.0f) {
        if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
            Vector2 position = content->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                // Spring-back takes precedence over inertia on an axis that is past its edge.
                // SmoothDamp starts from the current speed and updates it, so a glide runs into
                // the spring without a jump.
                if (movement_type_ == MovementType::Elastic && offset[axis] != 0.0f) {
                    float speed = velocity_[axis];
                    const float smoothTime = scrolling_ ? elasticity_ * 3.0f : elasticity_;
                    const float now = content->anchoredPosition()[axis];
                    position[axis] = Mathf::SmoothDamp(now, now + offset[axis], speed, smoothTime,
                                                       Mathf::Infinity, dt);
                    velocity_[axis] = std::fabs(speed) < 1.0f ? 0.0f : speed;
                } else if (inertia_) {
                    // The rate is the share of speed left after one second, whatever the frame
                    // rate: with 0.25, a speed of 100 is 50 after half a second and 25 after one.
                    // Speeds under 1 become zero, because the decay alone would never end.
                    velocity_[axis] *= std::pow(deceleration_rate_, dt);
                    if (std::fabs(velocity_[axis]) < 1.0f)
                        velocity_[axis] = 0.0f;
                    position[axis] += velocity_[axis] * dt;
                } else {
                    velocity_[axis] = 0.0f;
                }
            }
            // A glide step may overshoot, so it is cut back to the edge before being applied.
            if (movement_type_ == MovementType::Clamped) {
                offset = CalculateOffset(position - content->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        // Follows the drag's speed, smoothed over several frames, for use after release. With dt
        // 0.02 the new sample weighs 0.2: a move of 5 is 250 per second and raises a speed of 0 to
        // 50. Holding still before release lets the speed fade.
        if (dragging_ && inertia_) {
            const Vector2 moved = (content->anchoredPosition() - prev_position_) / dt;
            velocity_ = Vector2::Lerp(velocity_, moved, dt * 10.0f);
        }
    }
    if (!(view_bounds_ == prev_view_bounds_) || !(content_bounds_ == prev_content_bounds_) ||
        content->anchoredPosition() != prev_position_) {
        UpdateScrollbars(offset);
        // The local copy keeps the event alive if a listener replaces it through
        // set_onValueChanged. The snapshot is taken after the call, so a move the listener makes
        // through set_normalizedPosition is included.
        const auto event = on_value_changed_;
        event->Invoke(normalizedPosition());
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    if (const RectTransform* content = content_.get()) {
        prev_position_ = content->anchoredPosition();
    }
    prev_view_bounds_ = view_bounds_;
    prev_content_bounds_ = content_bounds_;
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    // The previous data stay: a move made before the rebuild is still reported by the next
    // late update.
    if (executing == CanvasUpdate::PostLayout) {
        // Items are left as they are, so this does not force another layout from inside a rebuild.
        UpdateBounds(false);
        UpdateScrollbars(Vector2::zero);
    }
}

void ScrollRect::SetLayoutVertical() {
    RefreshBounds();
    // A bar stretched along its axis stops short of the other bar while that one is shown.
    for (int axis = 0; axis < 2; ++axis) {
        const int other = 1 - axis;
        Scrollbar* bar = bars_[axis].get();
        Scrollbar* otherBar = bars_[other].get();
        auto* rect = bar ? dynamic_cast<RectTransform*>(bar->transform()) : nullptr;
        auto* otherRect = otherBar ? dynamic_cast<RectTransform*>(otherBar->transform()) : nullptr;
        if (rect == nullptr || otherRect == nullptr || !Expands(other)) {
            continue;
        }
        Vector2 size = rect->sizeDelta();
        const float room = other == 1 ? otherRect->rect().width : otherRect->rect().height;
        // The negative size delta shortens the bar by the other bar's thickness plus spacing: a
        // width of 20 with spacing -3 gives -17. Zero restores the full length once the other axis
        // fits.
        size[axis] = ScrollingNeeded(other) ? -(room + bar_spacing_[other]) : 0.0f;
        rect->set_sizeDelta(size);
    }
}

// Changes made while inactive are not lost, since OnEnable marks the layout again.
void ScrollRect::SetDirty() {
    if (IsActive()) {
        LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    }
}

void ScrollRect::OnEnable() {
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    // Measuring before the snapshot makes the first late update compare with the state at
    // enabling, not with stale values.
    UpdateBounds(false);
    UpdatePrevData();
    SetDirty();
}

void ScrollRect::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // Marked directly because SetDirty does nothing while IsActive is false. Clearing the drag and
    // the speed below keeps old motion from resuming on the next enable.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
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
    // The bars are read into copies because SetBar needs the old handle in bars_ to take its
    // listener off. Reading straight into bars_ would leave the former bar still driving this
    // view.
    Handle<Scrollbar> bars[2] = {bars_[0], bars_[1]};
    ui_detail::ReadReference(fields, "horizontalScrollbar", bars[0]);
    ui_detail::ReadReference(fields, "verticalScrollbar", bars[1]);
    ui_detail::ReadEnum(fields, "horizontalScrollbarVisibility", 3, visibility_[0]);
    ui_detail::ReadEnum(fields, "verticalScrollbarVisibility", 3, visibility_[1]);
    ui_detail::ReadFloat(fields, "horizontalScrollbarSpacing", bar_spacing_[0]);
    ui_detail::ReadFloat(fields, "verticalScrollbarSpacing", bar_spacing_[1]);
    SetBar(0, bars[0].get());
    SetBar(1, bars[1].get());
}

// Writes the same keys that LoadFields reads, so the two must change together. Enums are stored as
// numbers, so reordering their values would change the meaning of saved data.
nlohmann::json ScrollRect::SaveFields() const {
    return {{"horizontal", horizontal_},
            {"content", ui_detail::Reference(content_.get())},
            {"viewport", ui_detail::Reference(viewport_.get())},
            {"vertical", vertical_},
            {"movementType", static_cast<int>(movement_type_)},
            {"elasticity", elasticity_},
            {"inertia", inertia_},
            {"decelerationRate", deceleration_rate_},
            {"scrollSensitivity", scroll_sensitivity_},
            {"horizontalScrollbar", ui_detail::Reference(bars_[0].get())},
            {"verticalScrollbar", ui_detail::Reference(bars_[1].get())},
            {"horizontalScrollbarVisibility", static_cast<int>(visibility_[0])},
            {"verticalScrollbarVisibility", static_cast<int>(visibility_[1])},
            {"horizontalScrollbarSpacing", bar_spacing_[0]},
            {"verticalScrollbarSpacing", bar_spacing_[1]}};
}

}  // namespace engine

// A scroll view: a content rect moved inside a viewport by dragging or scrolling, with the
// movement rules of the engine's scroll rect (unrestricted, elastic or clamped at the edges,
// inertia after a drag) advanced on the unscaled frame time. The normalized position is 0 at
// the left/bottom and 1 at the right/top; onValueChanged reports it in the late update of every
// frame in which the content or the view moved.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/ui/EventHandlers.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    class ScrollRectEvent : public Event<void(Vector2)> {};

    ScrollRect();

    RectTransform* content() const;
    void set_content(RectTransform* content);
    // The visible area; this object's rect when none is set.
    RectTransform* viewport() const;
    void set_viewport(RectTransform* viewport);
    RectTransform* viewRect() const;

    bool horizontal() const { return horizontal_; }
    void set_horizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void set_vertical(bool value) { vertical_ = value; }
    MovementType movementType() const { return movement_type_; }
    void set_movementType(MovementType type) { movement_type_ = type; }
    float elasticity() const { return elasticity_; }
    void set_elasticity(float value) { elasticity_ = value; }
    bool inertia() const { return inertia_; }
    void set_inertia(bool value) { inertia_ = value; }
    float decelerationRate() const { return deceleration_rate_; }
    void set_decelerationRate(float value) { deceleration_rate_ = value; }
    float scrollSensitivity() const { return scroll_sensitivity_; }
    void set_scrollSensitivity(float value) { scroll_sensitivity_ = value; }
    const Vector2& velocity() const { return velocity_; }
    void set_velocity(const Vector2& value) { velocity_ = value; }

    Vector2 normalizedPosition() const;
    void set_normalizedPosition(const Vector2& value);
    float horizontalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition() const;
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // Moves the content so that the axis (0 horizontal, 1 vertical) reads `value`.
    void SetNormalizedPosition(float value, int axis);
    void StopMovement() { velocity_ = Vector2::zero; }

    const std::shared_ptr<ScrollRectEvent>& onValueChanged() const { return on_value_changed_; }
    // Null is refused.
    void set_onValueChanged(std::shared_ptr<ScrollRectEvent> event);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // {"horizontal", "vertical", "movementType" (0..2), "elasticity", "inertia",
    //  "decelerationRate", "scrollSensitivity", and the references "content" and "viewport"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    struct Box {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
        bool operator==(const Box& other) const { return min == other.min && max == other.max; }
    };

    void UpdateBounds() const;
    Box ContentBoundsInView() const;
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdatePrevData();

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movement_type_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_rate_ = 0.135f;
    float scroll_sensitivity_ = 1.0f;
    Vector2 velocity_;
    std::shared_ptr<ScrollRectEvent> on_value_changed_;

    Vector2 pointer_start_;
    Vector2 content_start_;
    bool dragging_ = false;
    bool scrolling_ = false;
    mutable Box view_bounds_;
    mutable Box content_bounds_;
    Box prev_view_bounds_;
    Box prev_content_bounds_;
    Vector2 prev_position_;
};

}  // namespace engine

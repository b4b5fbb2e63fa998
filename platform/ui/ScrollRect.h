// A scroll view: a content rect moved inside a viewport by dragging or scrolling, with the
// movement rules of the engine's scroll rect (unrestricted, elastic or clamped at the edges,
// inertia after a drag) advanced on the unscaled frame time. The normalized position is 0 at
// the left/bottom and 1 at the right/top; onValueChanged reports it in the late update of every
// frame in which the content or the view moved.
//
// It is also the scroll-view core that other scroll views derive from (the virtualised list of
// the widget library): the content moves only through SetContentAnchoredPosition, each bounds
// refresh may let the derived view change its items (UpdateItems), and the normalized position,
// its setter and the late update are virtual.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/UIBehaviour.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutGroup,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    // AutoHide hides a bar while its axis has nothing to scroll; AutoHideAndExpandViewport also
    // gives the hidden bar's room (and its spacing) to a viewport that is a child of the view.
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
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
    Scrollbar* horizontalScrollbar() const;
    // The bar follows the horizontal position and moves it when dragged.
    void set_horizontalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const;
    void set_verticalScrollbar(Scrollbar* bar);
    ScrollbarVisibility horizontalScrollbarVisibility() const { return visibility_[0]; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility verticalScrollbarVisibility() const { return visibility_[1]; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    // Room between the viewport and the bar, in pixels.
    float horizontalScrollbarSpacing() const { return bar_spacing_[0]; }
    void set_horizontalScrollbarSpacing(float value);
    float verticalScrollbarSpacing() const { return bar_spacing_[1]; }
    void set_verticalScrollbarSpacing(float value);
    const Vector2& velocity() const { return velocity_; }
    void set_velocity(const Vector2& value) { velocity_ = value; }

    virtual Vector2 normalizedPosition() const;
    void set_normalizedPosition(const Vector2& value);
    float horizontalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition() const;
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // Moves the content so that the axis (0 horizontal, 1 vertical) reads `value`.
    virtual void SetNormalizedPosition(float value, int axis);
    void StopMovement() { velocity_ = Vector2::zero; }
    bool dragging() const { return dragging_; }
    void SetDraggingStatus(bool flag) { dragging_ = flag; }

    // The canvas update: after the layout, the bounds are taken and the previous data stored.
    void Rebuild(CanvasUpdate executing) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Transform* canvasElementTransform() const override { return transform(); }
    Object* canvasElementOwner() const override { return const_cast<ScrollRect*>(this); }

    // As a layout element it gives no sizes (-1 each, priority -1); as a controller nothing
    // more than the bounds.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return -1.0f; }
    float preferredWidth() const override { return -1.0f; }
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return -1.0f; }
    float preferredHeight() const override { return -1.0f; }
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return -1; }
    // With an expanding bar, fits the viewport to the room the shown bars leave.
    void SetLayoutHorizontal() override;
    // Stretches each bar along its axis, short of the other bar when that one is shown.
    void SetLayoutVertical() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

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
    //  "decelerationRate", "scrollSensitivity", the references "content", "viewport",
    //  "horizontalScrollbar" and "verticalScrollbar", "horizontalScrollbarVisibility" and
    //  "verticalScrollbarVisibility" (0..2), "horizontalScrollbarSpacing",
    //  "verticalScrollbarSpacing"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    struct Box {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
        bool operator==(const Box& other) const { return min == other.min && max == other.max; }
    };

    // Takes the view and content bounds in the view's space; with `updateItems` a derived view
    // may change its items first (UpdateItems), after which the content's layout is rebuilt and
    // its bounds taken again.
    void UpdateBounds(bool updateItems = true);
    // The same without item changes; the normalized-position getters use it.
    void RefreshBounds() const;
    // True when items were added or removed.
    virtual bool UpdateItems(const Box& viewBounds, const Box& contentBounds) {
        (void)viewBounds;
        (void)contentBounds;
        return false;
    }
    Box ContentBoundsInView() const;
    Vector2 CalculateOffset(const Vector2& delta) const;
    // Every move of the content goes through here (drags, the wheel, inertia, elastic return).
    virtual void SetContentAnchoredPosition(Vector2 position);
    void UpdatePrevData();
    // The standard late step (movement, value event) without the derived view's additions.
    void ScrollViewLateUpdate();
    // Queues this view for the next canvas update's layout pass.
    void SetDirty();
    // Sets each bar's size and value (without raising its event) from the bounds; `offset` is
    // how far the content lies past its edges.
    virtual void UpdateScrollbars(const Vector2& offset);
    // A bar's value changed (axis 0 horizontal, 1 vertical).
    virtual void OnScrollbarValueChanged(int axis, float value) { SetNormalizedPosition(value, axis); }
    void UpdateScrollbarVisibility();
    bool ScrollingNeeded(int axis) const;
    const Box& viewBounds() const { return view_bounds_; }
    const Box& contentBounds() const { return content_bounds_; }
    // The drag's start position of the content and the last frame's position, which a view
    // that shifts its content under a drag moves along.
    Vector2& contentStartPosition() { return content_start_; }
    Vector2& prevPosition() { return prev_position_; }

private:
    void SetBar(int axis, Scrollbar* bar);
    // The bar of that axis expands the viewport (it hides with its room given away).
    bool Expands(int axis) const;
    void Adjust(Box& bounds) const;
    Box BoundsFor(const Box& content) const;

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
    Handle<Scrollbar> bars_[2];
    ScrollbarVisibility visibility_[2] = {ScrollbarVisibility::Permanent,
                                          ScrollbarVisibility::Permanent};
    float bar_spacing_[2] = {0.0f, 0.0f};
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

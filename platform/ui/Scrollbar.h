// A scroll bar: a value between 0 and 1 shown by a handle rect that covers `size` of its
// container along one of four directions, changed by dragging the handle or by pressing the
// track (one handle length towards the press); `numberOfSteps` above 1 snaps the value to that
// many evenly spaced stops. The pointer and drag handlers are virtual so that controls built on
// the bar can add to them.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    class ScrollEvent : public Event<void(float)> {};

    Scrollbar();

    // Clamped to 0..1 and snapped to the steps; raises onValueChanged on a change.
    float value() const;
    void set_value(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The handle's share of the container, clamped to 0..1.
    float size() const { return size_; }
    void set_size(float size);
    // 0 or 1: continuous.
    int numberOfSteps() const { return number_of_steps_; }
    void set_numberOfSteps(int steps);
    Direction direction() const { return direction_; }
    void set_direction(Direction direction);

    RectTransform* handleRect() const;
    void set_handleRect(RectTransform* rect);

    const std::shared_ptr<ScrollEvent>& onValueChanged() const { return on_value_changed_; }
    // Null is refused.
    void set_onValueChanged(std::shared_ptr<ScrollEvent> event);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void OnEnable() override;

    // Selectable fields plus "value", "size", "numberOfSteps", "direction" (0..3) and the
    // reference "handleRect".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    virtual void Set(float value, bool notify);

private:
    int axis() const;
    bool reversed() const;
    float Snap(float value) const;
    void UpdateVisuals();
    bool MayDrag(const PointerEventData& eventData) const;
    void UpdateDrag(const PointerEventData& eventData);
    RectTransform* containerRect() const;

    float value_ = 0.0f;
    float size_ = 0.2f;
    int number_of_steps_ = 0;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> handle_rect_;
    Vector2 offset_;  // where in the handle the drag took hold
    std::shared_ptr<ScrollEvent> on_value_changed_;
};

}  // namespace engine

// A value between a minimum and a maximum, shown by a fill rect and a handle rect and changed
// by pressing or dragging along its axis (or by navigation moves along it).
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    class SliderEvent : public Event<void(float)> {};

    Slider();

    float minValue() const { return min_value_; }
    void set_minValue(float value);
    float maxValue() const { return max_value_; }
    void set_maxValue(float value);
    bool wholeNumbers() const { return whole_numbers_; }
    void set_wholeNumbers(bool whole);
    float value() const;
    // Clamped to the range (and rounded for whole numbers); raises onValueChanged on a change.
    void set_value(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void set_normalizedValue(float value);
    Direction direction() const { return direction_; }
    void set_direction(Direction direction);

    RectTransform* fillRect() const;
    void set_fillRect(RectTransform* rect);
    RectTransform* handleRect() const;
    void set_handleRect(RectTransform* rect);

    const std::shared_ptr<SliderEvent>& onValueChanged() const { return on_value_changed_; }
    // Null is refused.
    void set_onValueChanged(std::shared_ptr<SliderEvent> event);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void OnEnable() override;

    // Selectable fields plus "minValue", "maxValue", "wholeNumbers", "value", "direction" (0..3)
    // and the references "fillRect" and "handleRect".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    virtual void Set(float value, bool notify);

private:
    int axis() const;
    bool reversed() const;
    float Clamp(float value) const;
    void UpdateVisuals();
    bool MayDrag(const PointerEventData& eventData) const;
    void UpdateDrag(const PointerEventData& eventData, Camera* camera);
    RectTransform* clickRect() const;

    float min_value_ = 0.0f;
    float max_value_ = 1.0f;
    bool whole_numbers_ = false;
    float value_ = 0.0f;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fill_rect_;
    Handle<RectTransform> handle_rect_;
    Vector2 offset_;
    std::shared_ptr<SliderEvent> on_value_changed_;
};

}  // namespace engine

// What every slider control shares: a value between a minimum and a maximum (clamped, rounded
// for whole numbers), shown by a fill rect and a handle rect along one of four directions,
// changed by pressing or dragging along its axis (or by navigation moves along it). The toolkit
// slider and the controls built like it derive from it and raise their own change event.
// A canvas element: a pre-layout rebuild shows the value again; the other phases do nothing.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Selectable.h"

namespace engine {

class RectTransform;

class SliderBase : public Selectable,
                   public IDragHandler,
                   public IInitializePotentialDragHandler,
                   public ICanvasElement {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float minValue() const { return min_value_; }
    void set_minValue(float value);
    float maxValue() const { return max_value_; }
    void set_maxValue(float value);
    bool wholeNumbers() const { return whole_numbers_; }
    void set_wholeNumbers(bool whole);
    float value() const;
    // Clamped to the range (and rounded for whole numbers); raises the change event on a change.
    void set_value(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void set_normalizedValue(float value);
    Direction direction() const { return direction_; }
    void set_direction(Direction direction);
    // Sets the direction; with includeRectLayouts, a reversal along the same axis also mirrors
    // every rect below the slider's own (the fill and handle rects and their areas) on that
    // axis: pivot, anchored position and anchors. A change of axis leaves the rects as they are.
    void SetDirection(Direction direction, bool includeRectLayouts);

    RectTransform* fillRect() const;
    void set_fillRect(RectTransform* rect);
    RectTransform* handleRect() const;
    void set_handleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void Rebuild(CanvasUpdate executing) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Transform* canvasElementTransform() const override;
    Object* canvasElementOwner() const override;

    void OnEnable() override;
    // Leaves the canvas update's queues.
    void OnDisable() override;

protected:
    virtual void Set(float value, bool notify);
    // Raised by Set with notify when the value changed.
    virtual void NotifyValueChanged(float value) = 0;
    // Shows the value on the fill and handle rects; controls override it to show more.
    virtual void UpdateVisuals();

    // Selectable fields plus "minValue", "maxValue", "wholeNumbers", "value", "direction" (0..3)
    // and the references "fillRect" and "handleRect"; a failure names the component.
    void LoadSliderFields(const nlohmann::json& fields, const char* component);
    nlohmann::json SaveSliderFields() const;

    int axis() const;
    bool reversed() const;

private:
    float Clamp(float value) const;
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
};

}  // namespace engine

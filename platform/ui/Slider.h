// The toolkit slider: a value between a minimum and a maximum, shown by a fill rect and a handle
// rect and changed by pressing or dragging along its axis (or by navigation moves along it);
// the rules live in SliderBase, this class raises onValueChanged.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/ui/SliderBase.h"

namespace engine {

class Slider : public SliderBase {
public:
    class SliderEvent : public Event<void(float)> {};

    Slider();

    const std::shared_ptr<SliderEvent>& onValueChanged() const { return on_value_changed_; }
    // Null is refused.
    void set_onValueChanged(std::shared_ptr<SliderEvent> event);

    // SliderBase's fields.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    void NotifyValueChanged(float value) override;

private:
    std::shared_ptr<SliderEvent> on_value_changed_;
};

}  // namespace engine

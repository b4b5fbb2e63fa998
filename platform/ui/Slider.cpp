/*
 * Gives the shared slider logic a replaceable change event; the constructor allocates one and the
 * setter refuses null, which lets a notification invoke it without a check.
 */
#include "platform/ui/Slider.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"

namespace engine {

Slider::Slider() : on_value_changed_(std::make_shared<SliderEvent>()) {}

void Slider::set_onValueChanged(std::shared_ptr<SliderEvent> event) {
    if (!event) {
        // Thrown before the assignment, so the current event stays in place.
        throw ArgumentError("a slider's value event cannot be null");
    }
    on_value_changed_ = std::move(event);
}

void Slider::NotifyValueChanged(float value) {
    const auto event = on_value_changed_;  // a listener may swap the event object
    event->Invoke(value);
}

void Slider::LoadFields(const nlohmann::json& fields) {
    LoadSliderFields(fields, "Slider");
}

nlohmann::json Slider::SaveFields() const {
    return SaveSliderFields();
}

}  // namespace engine

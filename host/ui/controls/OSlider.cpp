/*
 * Keeps the fill image's sprite in step with the slider's value and passes value changes to a
 * replaceable event. SliderBase does the value and field work; the sprite setters call
 * UpdateVisuals themselves to show a new sprite.
 */
#include "host/ui/controls/OSlider.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void OSlider::set_onValueChanged(std::shared_ptr<SliderEvent> event) {
    if (event == nullptr) {
        throw engine::ArgumentError("an OSlider's value event cannot be null");
    }
    m_OnValueChanged = std::move(event);
}

void OSlider::set_ObliqueSprite(engine::Handle<engine::Sprite> sprite) {
    m_ObliqueSprite = std::move(sprite);
    UpdateVisuals();
}

void OSlider::set_fullSprite(engine::Handle<engine::Sprite> sprite) {
    m_FullSprite = std::move(sprite);
    UpdateVisuals();
}

void OSlider::NotifyValueChanged(float value) {
    const auto event = m_OnValueChanged;  // a listener may swap the event object
    event->Invoke(value);
}

void OSlider::UpdateVisuals() {
    // The base goes first, then the sprite is chosen. In a range of 0 to 10, 10 normalises to 1
    // and shows the full sprite, 9 to 0.9 and the oblique one. Without a fill rect or image
    // nothing is set.
    SliderBase::UpdateVisuals();
    engine::RectTransform* fill = fillRect();
    engine::SceneObject* object = fill != nullptr ? fill->sceneObject() : nullptr;
    if (auto* picture = object != nullptr ? object->GetComponent<engine::Image>() : nullptr) {
        picture->set_sprite(normalizedValue() >= 1.0f ? m_FullSprite : m_ObliqueSprite);
    }
}

void OSlider::LoadFields(const nlohmann::json& fields) {
    LoadSliderFields(fields, kTypeName);
}

nlohmann::json OSlider::SaveFields() const {
    return SaveSliderFields();
}

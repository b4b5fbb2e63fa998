// OSlider: a control with the toolkit slider's value rules, rects and handling (SliderBase) and
// a change event of its own; the fill rect's image shows fullSprite while the slider stands at
// its maximum (normalised value 1) and ObliqueSprite below it. Main thread only.
#pragma once

#include <memory>

#include "platform/assets/Sprite.h"
#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/ui/SliderBase.h"

class OSlider : public engine::SliderBase {
public:
    static constexpr const char* kTypeName = "OSlider";
    class SliderEvent : public engine::Event<void(float)> {};

    // Sprites of the fill rect's image: below the maximum, and at it; a change shows at once.
    engine::Sprite* ObliqueSprite() const { return m_ObliqueSprite.get(); }
    void set_ObliqueSprite(engine::Handle<engine::Sprite> sprite);
    engine::Sprite* fullSprite() const { return m_FullSprite.get(); }
    void set_fullSprite(engine::Handle<engine::Sprite> sprite);

    const std::shared_ptr<SliderEvent>& onValueChanged() const { return m_OnValueChanged; }
    // Null is refused.
    void set_onValueChanged(std::shared_ptr<SliderEvent> event);

    // The toolkit slider's fields ("minValue", "maxValue", "wholeNumbers", "value", "direction",
    // "fillRect", "handleRect" and the selectable's); the sprites come from the scripts.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    void NotifyValueChanged(float value) override;
    void UpdateVisuals() override;

private:
    engine::Handle<engine::Sprite> m_ObliqueSprite;
    engine::Handle<engine::Sprite> m_FullSprite;
    std::shared_ptr<SliderEvent> m_OnValueChanged = std::make_shared<SliderEvent>();
};

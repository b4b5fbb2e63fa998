// A push button: a click (or submit) on an active, usable button raises onClick.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    class ButtonClickedEvent : public Event<void()> {};

    Button();

    // The event object; replacing it drops the listeners of the old one. Null is refused.
    const std::shared_ptr<ButtonClickedEvent>& onClick() const { return on_click_; }
    void set_onClick(std::shared_ptr<ButtonClickedEvent> event);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();

    std::shared_ptr<ButtonClickedEvent> on_click_;
};

}  // namespace engine

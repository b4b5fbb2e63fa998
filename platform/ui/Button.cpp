#include "platform/ui/Button.h"

#include "platform/core/Errors.h"

namespace engine {

Button::Button() : on_click_(std::make_shared<ButtonClickedEvent>()) {}

void Button::set_onClick(std::shared_ptr<ButtonClickedEvent> event) {
    if (!event) {
        throw ArgumentError("a button's click event cannot be null");
    }
    on_click_ = std::move(event);
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    const auto event = on_click_;  // a listener may swap the event object
    event->Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    if (IsActive() && IsInteractable()) {
        // The pressed look of a submit is shown for an instant; headless it lands at once.
        DoStateTransition(SelectionState::Pressed, true);
        DoStateTransition(currentSelectionState(), false);
    }
}

}  // namespace engine

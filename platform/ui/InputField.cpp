/*
 * Holds the edited string and keeps the label, the placeholder and the listeners in step with it.
 * Typed text enters through Append, which filters it character by character, and every change of
 * the string goes through SetText, which applies the limit, refreshes the display and then
 * notifies. Focus gates the typing: a click or submit starts an edit, while a second submit or a
 * deselect ends it and raises the end-edit event.
 */
#include "platform/ui/InputField.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Utf8.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/Text.h"

namespace engine {

// Both events exist from the start and their setters refuse null, so the code that raises them
// needs no null check.
InputField::InputField()
    : on_value_changed_(std::make_shared<OnChangeEvent>()),
      on_end_edit_(std::make_shared<SubmitEvent>()) {}

void InputField::set_characterLimit(int limit) {
    character_limit_ = limit < 0 ? 0 : limit;
    // Runs the current text through the new limit at once, which may shorten it and raise the
    // change event.
    SetText(text_, true);
}

Text* InputField::textComponent() const {
    return text_component_.get();
}
Graphic* InputField::placeholder() const {
    return placeholder_.get();
}

void InputField::set_textComponent(Text* text) {
    text_component_ = text ? Handle<Text>(std::static_pointer_cast<Text>(text->shared_from_this()))
                           : Handle<Text>();
    UpdateLabel();
}

void InputField::set_placeholder(Graphic* graphic) {
    placeholder_ =
        graphic ? Handle<Graphic>(std::static_pointer_cast<Graphic>(graphic->shared_from_this()))
                : Handle<Graphic>();
    UpdateLabel();
}

void InputField::set_onValueChanged(std::shared_ptr<OnChangeEvent> event) {
    if (!event) {
        throw ArgumentError("an input field's change event cannot be null");
    }
    on_value_changed_ = std::move(event);
}

void InputField::set_onEndEdit(std::shared_ptr<SubmitEvent> event) {
    if (!event) {
        throw ArgumentError("an input field's end-edit event cannot be null");
    }
    on_end_edit_ = std::move(event);
}

void InputField::SetText(std::string text, bool notify) {
    if (character_limit_ > 0) {
        // The limit counts characters while resize counts bytes, so the prefix is converted first.
        // With a limit of 2, "aéb" keeps 3 bytes, as "é" takes two in UTF-8.
        text.resize(PrefixBytes(text, static_cast<size_t>(character_limit_)));
    }
    if (text == text_) {
        // The text may be the same while the label is new, as when LoadFields has just replaced
        // the reference, so the display is refreshed even here.
        UpdateLabel();
        return;
    }
    text_ = std::move(text);
    UpdateLabel();
    if (notify) {
        // The local copy keeps the event alive if a listener replaces it through
        // set_onValueChanged during the call.
        const auto event = on_value_changed_;
        event->Invoke(text_);
    }
}

void InputField::UpdateLabel() {
    if (Text* label = text_component_.get()) {
        label->set_text(text_);
    }
    if (Graphic* placeholder = placeholder_.get()) {
        if (SceneObject* object = placeholder->sceneObject()) {
            object->SetActive(text_.empty());
        }
    }
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before the event is raised, so a listener that ends the edit again returns at the
    // check above and the event is not raised twice.
    focused_ = false;
    const auto event = on_end_edit_;
    event->Invoke(text_);
}

void InputField::Append(std::string_view typed) {
    if (!focused_ || read_only_) {
        return;
    }
    std::string next = text_;
    size_t count = DecodeUtf8(next).size();
    for (char32_t code : DecodeUtf8(typed)) {
        // Checked before validation, so the validator is not asked about characters that cannot
        // fit. With a limit of 5 and "abc" present, typing "xyz" adds x and y and stops at z.
        if (character_limit_ > 0 && count >= static_cast<size_t>(character_limit_)) {
            break;
        }
        // A code point above 0xFFFF does not fit the validator's single char16_t, so it is added
        // without asking.
        if (code <= 0xFFFF && onValidateInput) {
            code =
                onValidateInput.Invoke(next, static_cast<int>(count), static_cast<char16_t>(code));
            if (code == 0) {
                continue;  // the validator dropped it
            }
        }
        AppendUtf8(next, code);
        ++count;
    }
    // Stores the whole batch at once, so one call raises at most one change event however many
    // characters it adds.
    SetText(std::move(next), true);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) {
        ActivateInputField();
    }
}

void InputField::OnSubmit(BaseEventData&) {
    if (focused_) {
        DeactivateInputField();
    } else {
        ActivateInputField();
    }
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (focused_) {
        eventData.Use();  // while editing, the keys belong to the field
    }
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

// Drops the focus without raising the end-edit event. As the flag is already clear, a deselect
// that follows raises none either.
void InputField::OnDisable() {
    focused_ = false;
    Selectable::OnDisable();
}

// The limit and the references are read before the text, so SetText cuts it to the loaded limit
// and shows it in the loaded components. Loading does not raise the change event.
void InputField::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "InputField");
    Selectable::LoadFields(fields);
    int limit = character_limit_;
    if (ui_detail::ReadInt(fields, "characterLimit", limit)) {
        character_limit_ = limit < 0 ? 0 : limit;
    }
    ui_detail::ReadBool(fields, "readOnly", read_only_);
    ui_detail::ReadReference(fields, "textComponent", text_component_);
    ui_detail::ReadReference(fields, "placeholder", placeholder_);
    std::string text = text_;
    if (ui_detail::ReadString(fields, "text", text)) {
        SetText(std::move(text), false);
    }
}

nlohmann::json InputField::SaveFields() const {
    nlohmann::json fields = Selectable::SaveFields();
    fields["text"] = text_;
    fields["characterLimit"] = character_limit_;
    fields["readOnly"] = read_only_;
    fields["textComponent"] = ui_detail::Reference(text_component_.get());
    fields["placeholder"] = ui_detail::Reference(placeholder_.get());
    return fields;
}

}  // namespace engine

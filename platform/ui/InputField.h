// A text entry field: its text (shown in its text component, or the placeholder while empty),
// a character limit, the change and end-of-edit events, and a validation callback that every
// typed character passes through. Typing comes from the soft keyboard as text (Append); focus
// follows a click, and losing the selection ends the edit.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler {
public:
    class OnChangeEvent : public Event<void(const std::string&)> {};
    class SubmitEvent : public Event<void(const std::string&)> {};
    // (text so far, index the character goes to, the character) -> the character to add, or 0
    // to drop it. Characters are UTF-16 code units, as the engine's are.
    using OnValidateInput =
        Callback<char16_t(const std::string& text, int charIndex, char16_t addedChar)>;

    InputField();

    const std::string& text() const { return text_; }
    // Applies the character limit, shows the text and raises onValueChanged when it changed.
    void set_text(std::string text) { SetText(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { SetText(std::move(text), false); }
    // Characters (code points) allowed; 0 for no limit.
    int characterLimit() const { return character_limit_; }
    void set_characterLimit(int limit);
    bool readOnly() const { return read_only_; }
    void set_readOnly(bool value) { read_only_ = value; }
    bool isFocused() const { return focused_; }

    Text* textComponent() const;
    void set_textComponent(Text* text);
    Graphic* placeholder() const;
    void set_placeholder(Graphic* graphic);

    const std::shared_ptr<OnChangeEvent>& onValueChanged() const { return on_value_changed_; }
    void set_onValueChanged(std::shared_ptr<OnChangeEvent> event);
    const std::shared_ptr<SubmitEvent>& onEndEdit() const { return on_end_edit_; }
    void set_onEndEdit(std::shared_ptr<SubmitEvent> event);
    OnValidateInput onValidateInput;

    void ActivateInputField();
    // Ends the edit: raises onEndEdit with the text.
    void DeactivateInputField();
    // Typed text (UTF-8) while focused: each character passes validation and the limit.
    void Append(std::string_view typed);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    // Selectable fields plus "text", "characterLimit", "readOnly" and the references
    // "textComponent" and "placeholder".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void SetText(std::string text, bool notify);
    void UpdateLabel();

    std::string text_;
    int character_limit_ = 0;
    bool read_only_ = false;
    bool focused_ = false;
    Handle<Text> text_component_;
    Handle<Graphic> placeholder_;
    std::shared_ptr<OnChangeEvent> on_value_changed_;
    std::shared_ptr<SubmitEvent> on_end_edit_;
};

}  // namespace engine

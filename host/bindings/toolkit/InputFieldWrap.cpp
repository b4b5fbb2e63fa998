/*
 * Makes the text input field and its two event types available to Lua. Text, limits and focus go
 * straight to the engine's accessors, while the validation callback passes through a pair of
 * converting functions. The two event classes are registered by a shared template, TextEventGlue,
 * which is given the event type and its script name.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/toolkit/TextEventGlue.h"
#include "host/bindings/toolkit/ToolkitGlue.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace engine::bind;
using engine::InputField;

namespace {

using Validate = callbacks::engine_InputField_OnValidateInput;

// Converts on every read, so what the script receives is an adapted callback and not the field's
// own object.
Validate GetValidate(const InputField& field) {
    return toolkit_glue::AdaptCallback<Validate>(field.onValidateInput);
}
// The reverse conversion; it replaces the validator the field had before.
void SetValidate(InputField& field, Validate callback) {
    field.onValidateInput = toolkit_glue::AdaptCallback<InputField::OnValidateInput>(callback);
}

}  // namespace

// SetTextWithoutNotify is bound beside the text property, so a script can choose between the two
// ways to set the text. isFocused has no setter; focus is changed through ActivateInputField and
// DeactivateInputField.
void engine_InputFieldWrap::Register(engine::LuaState& state) {
    Class<InputField, engine::Selectable>(state, "InputField")
        .Function<Fn<&InputField::SetTextWithoutNotify>>("SetTextWithoutNotify")
        .Function<Fn<&InputField::ActivateInputField>>("ActivateInputField")
        .Function<Fn<&InputField::DeactivateInputField>>("DeactivateInputField")
        .Eq()
        .ToString()
        .CallbackConstructor<Validate>("OnValidateInput")
        .Property<&InputField::text, &InputField::set_text>("text")
        .Property<&InputField::characterLimit, &InputField::set_characterLimit>("characterLimit")
        .Property<&InputField::readOnly, &InputField::set_readOnly>("readOnly")
        .Property<&InputField::isFocused>("isFocused")
        .Property<&InputField::textComponent, &InputField::set_textComponent>("textComponent")
        .Property<&InputField::placeholder, &InputField::set_placeholder>("placeholder")
        .Property<&InputField::onValueChanged, &InputField::set_onValueChanged>("onValueChanged")
        .Property<&InputField::onEndEdit, &InputField::set_onEndEdit>("onEndEdit")
        .Property<&GetValidate, &SetValidate>("onValidateInput")
        .End();
}

void engine_InputField_OnChangeEventWrap::Register(engine::LuaState& state) {
    toolkit_glue::TextEventGlue<InputField::OnChangeEvent>::Register(state, "OnChangeEvent");
}

// Differs from OnChangeEvent only in the event type and the name handed to the template.
void engine_InputField_SubmitEventWrap::Register(engine::LuaState& state) {
    toolkit_glue::TextEventGlue<InputField::SubmitEvent>::Register(state, "SubmitEvent");
}

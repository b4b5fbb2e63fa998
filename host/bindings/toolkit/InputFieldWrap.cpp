#include "host/bindings/toolkit/ToolkitWraps.h"

#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/toolkit/ToolkitGlue.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace engine::bind;
using engine::InputField;

namespace {

using Validate = callbacks::engine_InputField_OnValidateInput;

Validate GetValidate(const InputField& field) {
    return toolkit_glue::AdaptCallback<Validate>(field.onValidateInput);
}
void SetValidate(InputField& field, Validate callback) {
    field.onValidateInput = toolkit_glue::AdaptCallback<InputField::OnValidateInput>(callback);
}

// The field's events carry the text by reference while the scripts' text listeners take it by
// value, so these events publish their own listener members over the text listener's type. An
// adapted listener keeps the script listener's target, so removing the same function finds it.
template <class Event>
struct TextEventGlue {
    using Listener = callbacks::engine_Events_EventAction_string;
    using HostListener = engine::Callback<void(const std::string&)>;

    static void AddListener(Event& event, const Listener& listener) {
        event.AddListener(toolkit_glue::AdaptCallback<HostListener>(listener));
    }
    static void RemoveListener(Event& event, const Listener& listener) {
        event.RemoveListener(toolkit_glue::AdaptCallback<HostListener>(listener));
    }
    static void Invoke(Event& event, const std::string& text) { event.Invoke(text); }

    static void Register(engine::LuaState& state, const char* name) {
        Class<Event, engine::Event<void(const std::string&)>>(state, name)
            .template Function<SelfFn<&AddListener>>("AddListener")
            .template Function<SelfFn<&RemoveListener>>("RemoveListener")
            .template Function<Fn<&Event::RemoveAllListeners>>("RemoveAllListeners")
            .template Function<SelfFn<&Invoke>>("Invoke")
            .template New<Ctor<>>()
            .ToString()
            .End();
    }
};

}  // namespace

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
    TextEventGlue<InputField::OnChangeEvent>::Register(state, "OnChangeEvent");
}

void engine_InputField_SubmitEventWrap::Register(engine::LuaState& state) {
    TextEventGlue<InputField::SubmitEvent>::Register(state, "SubmitEvent");
}

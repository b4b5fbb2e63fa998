/*
 * Adds events, per-state sprites and greying on top of the toolkit's controls. Each button state
 * change ends in ButtonExtend::DoStateTransition, which lets the base act first and then sets
 * material and sprite on the button's own image and the external one; the grey setters and
 * OnEnable get there through Reevaluate. The grey material lives from OnEnable to OnDisable. The
 * other components follow the same order, the toolkit control first and their own event or script
 * callback after it.
 */
#include "host/ui/controls/ExtendedControls.h"

#include <nlohmann/json.hpp>
#include <string>

#include "host/ui/UIConst.h"
#include "host/ui/controls/OSlider.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"

namespace {

using SelectionState = engine::Selectable::SelectionState;

// Normal gives an empty handle, which clears the override. Selected leaves the switch and returns
// the sprite passed in, so a button that goes from Pressed to Selected keeps its pressed sprite.
engine::Handle<engine::Sprite> SpriteFor(const engine::SpriteState& sprites, SelectionState state,
                                         engine::Sprite* current) {
    switch (state) {
        case SelectionState::Normal:
            return {};
        case SelectionState::Highlighted:
            return sprites.highlightedSprite;
        case SelectionState::Pressed:
            return sprites.pressedSprite;
        case SelectionState::Disabled:
            return sprites.disabledSprite;
        case SelectionState::Selected:
            break;
    }
    return engine::HandleOf(current);
}

// The cast finds script errors behind the std::exception reference; their traceback goes on a new
// line, and an empty one adds nothing.
std::string FailureText(const std::exception& failure) {
    std::string text = failure.what();
    if (const auto* script = dynamic_cast<const engine::LuaException*>(&failure)) {
        if (!script->traceback().empty()) {
            text += "\n" + script->traceback();
        }
    }
    return text;
}

std::string ObjectName(const engine::Component& component) {
    engine::SceneObject* object = component.sceneObject();
    return object != nullptr ? object->name() : std::string();
}

// A missing key leaves the target as it was, so defaults stand. A present value must be a JSON
// bool: 0 or 1 throws, before anything is assigned.
void ReadBool(const nlohmann::json& fields, const char* name, bool& into) {
    if (auto found = fields.find(name); found != fields.end()) {
        if (!found->is_boolean()) {
            throw engine::ArgumentError(std::string("ButtonExtend: \"") + name + "\" must be a bool");
        }
        into = found->get<bool>();
    }
}

}  // namespace

void ButtonExtend::set_grayOnDisabled(bool value) {
    if (mGrayOnDisabled != value) {
        mGrayOnDisabled = value;
        Reevaluate();
    }
}

void ButtonExtend::set_externalGrayOnDisabled(bool value) {
    if (mExternalGrayOnDisabled != value) {
        mExternalGrayOnDisabled = value;
        Reevaluate();
    }
}

// Null is refused here because OnPointerDown invokes the event without a check.
void ButtonExtend::set_onPointerDown(std::shared_ptr<ButtonPointerDownEvent> event) {
    if (event == nullptr) {
        throw engine::NullReferenceError();
    }
    m_OnPointerDown = std::move(event);
}

void ButtonExtend::OnEnable() {
    Button::OnEnable();
    if (mGrayScaleMaterial.get() == nullptr) {
        // Without the shader there is no grey material; the grey steps keep the default one.
        if (std::shared_ptr<engine::Shader> shader = engine::Shader::Find(kGrayShader)) {
            auto material = std::make_shared<engine::Material>(shader);
            material->SetColor(kGrayProperty, UIConst::GrayScale);
            mGrayScaleMaterial = engine::Handle<engine::Material>(std::move(material));
        } else {
            engine::Log::Error(std::string("ButtonExtend: no shader named \"") + kGrayShader +
                               "\"; the button is not greyed");
        }
    }
    // A transition run by Button::OnEnable comes before the material exists, so the state is
    // applied again now that there is one to use.
    Reevaluate();
}

void ButtonExtend::OnDisable() {
    Button::OnDisable();
    if (engine::Material* material = mGrayScaleMaterial.get()) {
        engine::Object::Destroy(material);
    }
    // With the handle empty, the next OnEnable builds a new material.
    mGrayScaleMaterial = nullptr;
}

// Runs the transition again for the present state, not instantly. An active button that is not
// interactable counts as Disabled whatever state the selectable reports.
void ButtonExtend::Reevaluate() {
    SelectionState state = currentSelectionState();
    if (IsActive() && !IsInteractable()) {
        state = SelectionState::Disabled;
    }
    DoStateTransition(state, false);
}

void ButtonExtend::DoStateTransition(SelectionState state, bool instant) {
    Button::DoStateTransition(state, instant);
    const bool disabled = state == SelectionState::Disabled;
    if (engine::Image* own = image()) {
        // An empty handle puts the image back on its default material. Without the grey shader
        // both branches give an empty handle, so disabling changes no material.
        own->set_material(mGrayOnDisabled && disabled ? mGrayScaleMaterial
                                                      : engine::Handle<engine::Material>());
        // Under the other transition kinds the own image's override sprite stays as the base call
        // left it.
        if (transition() == Transition::ColorTint || transition() == Transition::Animation) {
            own->set_overrideSprite(SpriteFor(overrideSpriteState, state, own->overrideSprite()));
        }
    }
    if (engine::Image* external = externalImage.get()) {
        external->set_material(mExternalGrayOnDisabled && disabled
                                   ? mGrayScaleMaterial
                                   : engine::Handle<engine::Material>());
        // Unlike the own image, the external one takes its sprite under every transition kind. The
        // native size is set after the swap so that it fits the sprite just chosen.
        external->set_overrideSprite(
            SpriteFor(externalSpriteState, state, external->overrideSprite()));
        if (externalNativeSize) {
            external->SetNativeSize();
        }
    }
}

void ButtonExtend::OnPointerDown(engine::PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    // Tested after the base call, so a press that makes the button inactive or not interactable
    // raises no event.
    if (IsActive() && IsInteractable()) {
        m_OnPointerDown->Invoke();
    }
}

// Values go straight into the members without Reevaluate, so they show at the next state
// transition. A field of the wrong type throws after the fields before it have been taken.
void ButtonExtend::LoadFields(const nlohmann::json& fields) {
    Button::LoadFields(fields);
    ReadBool(fields, "grayOnDisabled", mGrayOnDisabled);
    ReadBool(fields, "externalGrayOnDisabled", mExternalGrayOnDisabled);
    ReadBool(fields, "externalNativeSize", externalNativeSize);
}

nlohmann::json ButtonExtend::SaveFields() const {
    nlohmann::json fields = Button::SaveFields();
    fields["grayOnDisabled"] = mGrayOnDisabled;
    fields["externalGrayOnDisabled"] = mExternalGrayOnDisabled;
    fields["externalNativeSize"] = externalNativeSize;
    return fields;
}

void ButtonEventExtend::set_onPointerDown(std::shared_ptr<PointerDownEvent> event) {
    if (event == nullptr) {
        throw engine::NullReferenceError();
    }
    m_OnPointerDown = std::move(event);
}

// The button is looked up once. With none on this object the handle stays empty and OnPointerDown
// throws.
void ButtonEventExtend::Start() { m_Button = engine::HandleOf(GetComponent<engine::Button>()); }

void ButtonEventExtend::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Button* button = m_Button.get();
    if (button == nullptr) {
        throw engine::MissingComponentError::Absent("Button", ObjectName(*this));
    }
    // The button handles the press itself first; the event then follows only if it is active and
    // interactable.
    button->OnPointerDown(eventData);
    if (button->IsActive() && button->IsInteractable()) {
        m_OnPointerDown->Invoke();
    }
}

void UIToggleEvent::Rebind() {
    // A toggle already set is kept; the lookup on this object is only the fallback.
    if (toggle.get() == nullptr) {
        toggle = engine::HandleOf(GetComponent<engine::Toggle>());
    }
    engine::Toggle* target = toggle.get();
    if (target == nullptr) {
        throw engine::MissingComponentError::Absent("Toggle", ObjectName(*this));
    }
    auto listener = engine::Toggle::ToggleEvent::CallbackType::Bind(this, &UIToggleEvent::OnValueChanged);
    // OnEnable and Start both come here. Removing the listener before adding it keeps one
    // subscription, so a change is not reported twice.
    target->onValueChanged()->RemoveListener(listener);
    target->onValueChanged()->AddListener(listener);
}

void UIToggleEvent::Start() { Rebind(); }

void UIToggleEvent::OnEnable() { Rebind(); }

// The inverse event fires on both changes, the index event only on turning on. A toggle that is
// second among its siblings (index 1) with offset 10 raises 11. The toggle is fetched after the
// first event, whose listeners may have removed it; the index then counts as 0.
void UIToggleEvent::OnValueChanged(bool value) {
    onValueChangedInverse->Invoke(!value);
    if (value) {
        engine::Toggle* target = toggle.get();
        const int32_t index = target != nullptr ? target->transform()->GetSiblingIndex() : 0;
        onToggleSelectedOfIndex->Invoke(index + toggleSelectedOfIndexOffset);
    }
}

void UIToggleEvent::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("UIToggleEvent: fields must be an object");
    }
    if (auto found = fields.find("toggleSelectedOfIndexOffset"); found != fields.end()) {
        // Only a JSON integer passes; 1.0 is refused, and the offset keeps its value.
        if (!found->is_number_integer()) {
            throw engine::ArgumentError(
                "UIToggleEvent: \"toggleSelectedOfIndexOffset\" must be an integer");
        }
        toggleSelectedOfIndexOffset = found->get<int32_t>();
    }
}

nlohmann::json UIToggleEvent::SaveFields() const {
    return {{"toggleSelectedOfIndexOffset", toggleSelectedOfIndexOffset}};
}

void LSlider::Call(const PointerCall& callback, const char* prefix,
                   engine::PointerEventData& eventData) {
    if (callback.empty()) {
        return;
    }
    try {
        // The event record is built inside the try, so a failure there is logged like one in the
        // callback. Only exceptions derived from std::exception are held back.
        callback.Invoke(engine::RecordOf(eventData));
    } catch (const std::exception& failure) {
        engine::LuaLog::Warning(std::string(prefix) + FailureText(failure));
    }
}

void LSlider::OnPointerDown(engine::PointerEventData& eventData) {
    Slider::OnPointerDown(eventData);
    Call(_onPointerDown, "OnPointerDown:", eventData);
}

void LSlider::OnPointerUp(engine::PointerEventData& eventData) {
    Slider::OnPointerUp(eventData);
    Call(_onPointerUp, "OnPointerUp:", eventData);
}

void LSlider::OnDrag(engine::PointerEventData& eventData) {
    Slider::OnDrag(eventData);
    Call(_onDrag, "OnDrag:", eventData);
}

// The callbacks are dropped before the base tears down, so no pointer call during or after that
// reaches a script.
void LSlider::OnDestroy() {
    RemovePointDownFunc();
    RemovePointUpFunc();
    RemoveDragFunc();
    Slider::OnDestroy();
}

namespace extended_controls {

// OSlider is registered here too, though its code has its own file. The key is the class's
// kTypeName, so changing that constant changes the registered name.
void RegisterComponents() {
    engine::ComponentRegistry::Register<ButtonExtend>(ButtonExtend::kTypeName);
    engine::ComponentRegistry::Register<ButtonEventExtend>(ButtonEventExtend::kTypeName);
    engine::ComponentRegistry::Register<UIToggleEvent>(UIToggleEvent::kTypeName);
    engine::ComponentRegistry::Register<LSlider>(LSlider::kTypeName);
    engine::ComponentRegistry::Register<OSlider>(OSlider::kTypeName);
}

}  // namespace extended_controls

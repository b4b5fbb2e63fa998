// Extensions of the toolkit's controls: ButtonExtend greys its image when disabled, swaps
// per-state sprites on its own and an external image and raises a pointer-down event;
// ButtonEventExtend adds that event to a plain button; UIToggleEvent raises a toggle's inverted
// value and its index when it turns on; LSlider adds one replaceable script callback each for
// pointer down, pointer up and drag. Main thread only.
#pragma once

#include <memory>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

class ButtonExtend : public engine::Button {
public:
    static constexpr const char* kTypeName = "ButtonExtend";
    class ButtonPointerDownEvent : public engine::Event<void()> {};

    // The shader the grey material is made from, and its colour property.
    static constexpr const char* kGrayShader = "UI/GrayScale";
    static constexpr const char* kGrayProperty = "_GrayScale";

    engine::SpriteState overrideSpriteState;
    engine::Handle<engine::Image> externalImage;
    engine::SpriteState externalSpriteState;
    bool externalNativeSize = true;

    bool grayOnDisabled() const { return mGrayOnDisabled; }
    // A different value re-evaluates the state at once.
    void set_grayOnDisabled(bool value);
    bool externalGrayOnDisabled() const { return mExternalGrayOnDisabled; }
    void set_externalGrayOnDisabled(bool value);
    const std::shared_ptr<ButtonPointerDownEvent>& onPointerDown() const { return m_OnPointerDown; }
    void set_onPointerDown(std::shared_ptr<ButtonPointerDownEvent> event);
    // The grey material while enabled; none without the shader.
    engine::Material* grayScaleMaterial() const { return mGrayScaleMaterial.get(); }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    // Button fields plus "grayOnDisabled", "externalGrayOnDisabled", "externalNativeSize".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    void Reevaluate();

    bool mGrayOnDisabled = false;
    bool mExternalGrayOnDisabled = false;
    engine::Handle<engine::Material> mGrayScaleMaterial;
    std::shared_ptr<ButtonPointerDownEvent> m_OnPointerDown =
        std::make_shared<ButtonPointerDownEvent>();
};

class ButtonEventExtend : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr const char* kTypeName = "ButtonEventExtend";
    using PointerDownEvent = engine::Event<void()>;

    const std::shared_ptr<PointerDownEvent>& onPointerDown() const { return m_OnPointerDown; }
    void set_onPointerDown(std::shared_ptr<PointerDownEvent> event);

    void Start() override;
    // Throws the missing-component error when its object has no button.
    void OnPointerDown(engine::PointerEventData& eventData) override;

private:
    engine::Handle<engine::Button> m_Button;
    std::shared_ptr<PointerDownEvent> m_OnPointerDown = std::make_shared<PointerDownEvent>();
};

class UIToggleEvent : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIToggleEvent";
    class ToggleIndexEvent : public engine::Event<void(int32_t)> {};
    // The toggle's own event type, so scripts may hand it a toggle event of theirs.
    using InverseEvent = engine::Toggle::ToggleEvent;

    engine::Handle<engine::Toggle> toggle;
    std::shared_ptr<InverseEvent> onValueChangedInverse = std::make_shared<InverseEvent>();
    std::shared_ptr<ToggleIndexEvent> onToggleSelectedOfIndex = std::make_shared<ToggleIndexEvent>();
    int32_t toggleSelectedOfIndexOffset = 0;

    // Hooks up the toggle again (the one on this object when none is set); attached once.
    // Throws the missing-component error when there is no toggle.
    void Rebind();
    void Start() override;
    void OnEnable() override;

    // {"toggleSelectedOfIndexOffset": int}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void OnValueChanged(bool value);
};

class LSlider : public engine::Slider {
public:
    static constexpr const char* kTypeName = "LSlider";
    using PointerCall = callbacks::System_Action_engine_PointerEventData;

    void AddPointDownFunc(PointerCall callback) { _onPointerDown = std::move(callback); }
    void AddPointUpFunc(PointerCall callback) { _onPointerUp = std::move(callback); }
    void AddDragFunc(PointerCall callback) { _onDrag = std::move(callback); }
    void RemovePointDownFunc() { _onPointerDown = {}; }
    void RemovePointUpFunc() { _onPointerUp = {}; }
    void RemoveDragFunc() { _onDrag = {}; }
    void SetValueWithoutEvent(float value) { SetValueWithoutNotify(value); }

    // The slider's own handling, then the callback; a failing callback is logged as a warning
    // ("OnDrag:" and the failure's text) and the slider goes on.
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnDestroy() override;

private:
    void Call(const PointerCall& callback, const char* prefix, engine::PointerEventData& eventData);

    PointerCall _onPointerDown;
    PointerCall _onPointerUp;
    PointerCall _onDrag;
};

namespace extended_controls {
void RegisterComponents();
}

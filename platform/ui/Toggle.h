// An on/off control, optionally one of a group in which at most one is on (or exactly one,
// unless the group allows switching all off). A click or submit flips it; the value can also be
// set without raising the change event.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ToggleTransition { None = 0, Fade = 1 };
    class ToggleEvent : public Event<void(bool)> {};

    Toggle();

    bool isOn() const { return is_on_; }
    // Sets the value and raises onValueChanged when it changed.
    void set_isOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    // The event object; it can be replaced (the old one's listeners stay with it). Null is
    // refused.
    const std::shared_ptr<ToggleEvent>& onValueChanged() const { return on_value_changed_; }
    void set_onValueChanged(std::shared_ptr<ToggleEvent> event);

    ToggleGroup* group() const;
    void set_group(ToggleGroup* group);
    // The check mark, shown while on.
    Graphic* graphic() const;
    void set_graphic(Graphic* graphic);
    ToggleTransition toggleTransition() const { return toggle_transition_; }
    void set_toggleTransition(ToggleTransition transition) { toggle_transition_ = transition; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Selectable fields plus "isOn", "toggleTransition" (0..1) and the references "graphic" and
    // "group".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    friend class ToggleGroup;

    void Set(bool value, bool notify);
    void InternalToggle();
    void PlayEffect();
    void SetGroup(ToggleGroup* group, bool setMemberValue);

    bool is_on_ = false;
    std::shared_ptr<ToggleEvent> on_value_changed_;
    Handle<ToggleGroup> group_;
    Handle<Graphic> graphic_;
    ToggleTransition toggle_transition_ = ToggleTransition::Fade;
};

}  // namespace engine

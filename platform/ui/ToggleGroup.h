// A group of toggles of which at most one is on; unless switching all off is allowed, one of
// them stays on.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allow_switch_off_; }
    void set_allowSwitchOff(bool allow) { allow_switch_off_ = allow; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other member off (notifying them or not). Throws ArgumentError for a toggle
    // that is not a member.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // With switching off not allowed: turns the first member on when none is, and keeps only
    // the first of several that are on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

    // {"allowSwitchOff": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    std::vector<Toggle*> toggles_;  // members unregister when disabled or moved
    bool allow_switch_off_ = false;
};

}  // namespace engine

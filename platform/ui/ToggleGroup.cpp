/*
 * Keeps at most one member of a group of toggles on, holding the members as plain pointers it does
 * not own. Toggles enter and leave through RegisterToggle and UnregisterToggle, and registration
 * order decides which one counts as first. NotifyToggleOn switches the others off after one goes
 * on, while EnsureValidState, run on start and on enable, repairs a group with none or several on.
 * Loops that switch toggles walk a copy of the list.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle != nullptr &&
        std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) {
        toggles_.push_back(toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), toggle), toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    if (toggle == nullptr ||
        std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) {
        throw ArgumentError("Toggle " + std::string(toggle ? toggle->name() : "null") +
                            " is not part of ToggleGroup " + name());
    }
    // Switching a toggle may run callbacks that register or unregister members, which would
    // invalidate iterators into toggles_.
    const auto members = toggles_;
    for (Toggle* other : members) {
        if (other == toggle) {
            continue;
        }
        if (sendCallback) {
            other->set_isOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    std::copy_if(toggles_.begin(), toggles_.end(), std::back_inserter(on),
                 [](const Toggle* t) { return t->isOn(); });
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    const auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allowed = allow_switch_off_;
    // Having none on is permitted while the loop runs, since that is the state it works towards;
    // the earlier setting returns afterwards.
    allow_switch_off_ = true;
    const auto members = toggles_;
    for (Toggle* toggle : members) {
        if (sendCallback) {
            toggle->set_isOn(false);
        } else {
            toggle->SetIsOnWithoutNotify(false);
        }
    }
    allow_switch_off_ = allowed;
}

void ToggleGroup::EnsureValidState() {
    if (!allow_switch_off_ && !AnyTogglesOn() && !toggles_.empty()) {
        Toggle* first = toggles_.front();
        first->set_isOn(true);
        NotifyToggleOn(first);
    }
    // This part runs whatever allow_switch_off_ says: with A off and B and C on, B stays on and C
    // goes off.
    const auto on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* keep = on.front();
        for (Toggle* toggle : on) {
            if (toggle != keep) {
                toggle->set_isOn(false);
            }
        }
    }
}

void ToggleGroup::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "ToggleGroup");
    ui_detail::ReadBool(fields, "allowSwitchOff", allow_switch_off_);
}

nlohmann::json ToggleGroup::SaveFields() const {
    return {{"allowSwitchOff", allow_switch_off_}};
}

}  // namespace engine

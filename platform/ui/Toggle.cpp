/*
 * Holds an on/off value and keeps it in step with a check mark, an optional group and a change
 * event. Clicks and submits pass through InternalToggle, which ends in Set like the public
 * setters. Set first stores the value, then lets the group overrule it, then updates the mark and
 * last calls the listeners. Membership of a group follows the enabled state: the toggle registers
 * when enabled and unregisters when disabled, but remembers its group in between.
 */
#include "platform/ui/Toggle.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/ToggleGroup.h"

namespace engine {

// The event exists from the start and the setter refuses null, so Set can invoke it unchecked.
Toggle::Toggle() : on_value_changed_(std::make_shared<ToggleEvent>()) {}

void Toggle::set_onValueChanged(std::shared_ptr<ToggleEvent> event) {
    if (!event) {
        throw ArgumentError("a toggle's value event cannot be null");
    }
    on_value_changed_ = std::move(event);
}

ToggleGroup* Toggle::group() const {
    return group_.get();
}
Graphic* Toggle::graphic() const {
    return graphic_.get();
}

void Toggle::set_graphic(Graphic* graphic) {
    // The graphic must already be owned by a shared_ptr, as shared_from_this needs one.
    graphic_ = graphic
                   ? Handle<Graphic>(std::static_pointer_cast<Graphic>(graphic->shared_from_this()))
                   : Handle<Graphic>();
    PlayEffect();
}

void Toggle::set_group(ToggleGroup* group) {
    SetGroup(group, true);
    PlayEffect();
}

// Leaves the remembered group before joining the given one. With setMemberValue false the
// remembered group stays unchanged, which lets OnDisable leave it and OnEnable join it again. An
// inactive toggle only stores the group and registers once enabled.
void Toggle::SetGroup(ToggleGroup* group, bool setMemberValue) {
    if (ToggleGroup* old = group_.get()) {
        old->UnregisterToggle(this);
    }
    if (setMemberValue) {
        group_ = group ? Handle<ToggleGroup>(
                             std::static_pointer_cast<ToggleGroup>(group->shared_from_this()))
                       : Handle<ToggleGroup>();
    }
    if (group != nullptr && IsActive()) {
        group->RegisterToggle(this);
        // A toggle that joins while on announces itself, so that the group can settle which one
        // stays on.
        if (is_on_) {
            group->NotifyToggleOn(this);
        }
    }
}

void Toggle::Set(bool value, bool notify) {
    if (is_on_ == value) {
        return;
    }
    is_on_ = value;
    ToggleGroup* group = group_.get();
    if (group != nullptr && group->isActiveAndEnabled() && IsActive()) {
        // A group that must keep one toggle on turns a toggle that is switched off back on.
        if (is_on_ || (!group->AnyTogglesOn() && !group->allowSwitchOff())) {
            // For the only toggle on in a group that forbids switching off, a click takes the
            // value from true to false and back to true here.
            is_on_ = true;
            group->NotifyToggleOn(this, notify);
        }
    }
    PlayEffect();
    if (notify) {
        // The local copy keeps the event alive if a listener replaces it during the call.
        // Listeners get the final value, after the group has had its say.
        const auto event = on_value_changed_;
        event->Invoke(is_on_);
    }
}

void Toggle::PlayEffect() {
    if (Graphic* mark = graphic_.get()) {
        mark->CrossFadeAlpha(is_on_ ? 1.0f : 0.0f, 0.0f, true);
    }
}

void Toggle::InternalToggle() {
    // Only user input is blocked by these checks; set_isOn from code works on an inactive or
    // non-interactable toggle too.
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    set_isOn(!is_on_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) {
        InternalToggle();
    }
}

void Toggle::OnSubmit(BaseEventData&) {
    InternalToggle();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetGroup(group_.get(), false);
    PlayEffect();
}

void Toggle::OnDisable() {
    // Passing false keeps group_ for the next OnEnable.
    SetGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() {
    PlayEffect();
}

void Toggle::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Toggle");
    Selectable::LoadFields(fields);
    // Values go straight into the fields, so loading raises no event and registers with no group;
    // OnEnable does the registering and shows the mark.
    ui_detail::ReadBool(fields, "isOn", is_on_);
    ui_detail::ReadEnum(fields, "toggleTransition", 2, toggle_transition_);
    ui_detail::ReadReference(fields, "graphic", graphic_);
    ui_detail::ReadReference(fields, "group", group_);
}

nlohmann::json Toggle::SaveFields() const {
    nlohmann::json fields = Selectable::SaveFields();
    fields["isOn"] = is_on_;
    fields["toggleTransition"] = static_cast<int>(toggle_transition_);
    fields["graphic"] = ui_detail::Reference(graphic_.get());
    fields["group"] = ui_detail::Reference(group_.get());
    return fields;
}

}  // namespace engine

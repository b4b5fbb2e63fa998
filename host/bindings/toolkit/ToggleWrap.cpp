/*
 * Publishes the toggle, its event and transition enum, and the toggle group to Lua. A toggle
 * refers to its group through the `group` property, and the group offers functions to register
 * toggles, notify it and query it. Two adapters add shorter forms of group functions, and
 * everything else is bound directly to the host.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace engine::bind;
using engine::Toggle;
using engine::ToggleGroup;

namespace {

// Passes only the toggle, so the member's remaining parameters take their defaults, which a bound
// member pointer cannot supply.
void NotifyToggleOn(ToggleGroup& group, Toggle* toggle) {
    group.NotifyToggleOn(toggle);
}
// Gives scripts the call without arguments in the same way.
void SetAllTogglesOff(ToggleGroup& group) {
    group.SetAllTogglesOff();
}

}  // namespace

void engine_ToggleWrap::Register(engine::LuaState& state) {
    // `isOn` can be written as a property or through SetIsOnWithoutNotify, so scripts have two
    // separate host paths for changing the state.
    Class<Toggle, engine::Selectable>(state, "Toggle")
        .Function<Fn<&Toggle::SetIsOnWithoutNotify>>("SetIsOnWithoutNotify")
        .Function<Fn<&Toggle::OnPointerClick>>("OnPointerClick")
        .Function<Fn<&Toggle::OnSubmit>>("OnSubmit")
        .Eq()
        .ToString()
        .Property<&Toggle::isOn, &Toggle::set_isOn>("isOn")
        .Property<&Toggle::onValueChanged, &Toggle::set_onValueChanged>("onValueChanged")
        .Property<&Toggle::group, &Toggle::set_group>("group")
        .Property<&Toggle::graphic, &Toggle::set_graphic>("graphic")
        .Property<&Toggle::toggleTransition, &Toggle::set_toggleTransition>("toggleTransition")
        .End();
}

void engine_Toggle_ToggleEventWrap::Register(engine::LuaState& state) {
    using Event = Toggle::ToggleEvent;
    // Listeners receive a bool, unlike the float of the slider's event.
    Class<Event, engine::Event<void(bool)>>(state, "ToggleEvent").New<Ctor<>>().ToString().End();
}

void engine_Toggle_ToggleTransitionWrap::Register(engine::LuaState& state) {
    using Transition = Toggle::ToggleTransition;
    // Separate from the `Transition` enum of Selectable, which the toggle also has through its
    // base.
    Enum<Transition>(state, "ToggleTransition")
        .Value<Transition::None>("None")
        .Value<Transition::Fade>("Fade")
        .End();
}

void engine_ToggleGroupWrap::Register(engine::LuaState& state) {
    // NotifyToggleOn and SetAllTogglesOff each combine an adapter with the full member under one
    // name, so scripts may leave out the trailing arguments.
    Class<ToggleGroup, engine::Component>(state, "ToggleGroup")
        .Function<Fn<&ToggleGroup::RegisterToggle>>("RegisterToggle")
        .Function<Fn<&ToggleGroup::UnregisterToggle>>("UnregisterToggle")
        .Function<SelfFn<&NotifyToggleOn>, Fn<&ToggleGroup::NotifyToggleOn>>("NotifyToggleOn")
        .Function<Fn<&ToggleGroup::AnyTogglesOn>>("AnyTogglesOn")
        .Function<Fn<&ToggleGroup::ActiveToggles>>("ActiveToggles")
        .Function<Fn<&ToggleGroup::GetFirstActiveToggle>>("GetFirstActiveToggle")
        .Function<SelfFn<&SetAllTogglesOff>, Fn<&ToggleGroup::SetAllTogglesOff>>("SetAllTogglesOff")
        .Function<Fn<&ToggleGroup::EnsureValidState>>("EnsureValidState")
        .Eq()
        .ToString()
        .Property<&ToggleGroup::allowSwitchOff, &ToggleGroup::set_allowSwitchOff>("allowSwitchOff")
        .End();
}

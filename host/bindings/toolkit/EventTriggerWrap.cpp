/*
 * Makes the event trigger component available to Lua, along with its entry type, its event type
 * and the enum that tells entries apart. A script reads the trigger list as a copy, edits or
 * builds entries, and assigns the list back, which is the point where SetTriggers checks it. The
 * On... handlers are bound directly, so a script can also call them itself.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <vector>

#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventTrigger.h"

using namespace engine::bind;
using engine::EventTrigger;
using engine::EventTriggerType;
using Entry = engine::EventTrigger::Entry;

namespace {

// The entries are values in scripts (each shares its event object with the trigger's entry);
// an edited list takes effect when it is written back.
std::vector<Entry> Triggers(const EventTrigger& trigger) {
    return trigger.triggers();
}
// Replaces the whole list. All entries are checked before anything is stored, so a refused list
// leaves the trigger as it was: with three entries and no callback on the second, the loop throws
// there and the first is not installed either. An empty list passes the check and removes all
// triggers.
void SetTriggers(EventTrigger& trigger, std::vector<Entry> entries) {
    for (const Entry& entry : entries) {
        if (!entry.callback) {
            throw engine::ArgumentError("an event trigger entry needs its callback event");
        }
    }
    // The parameter is this function's own copy, so its storage can be moved into the trigger.
    trigger.triggers() = std::move(entries);
}

}  // namespace

void engine_EventTriggerWrap::Register(engine::LuaState& state) {
    Class<EventTrigger, engine::Component>(state, "EventTrigger")
        .Function<Fn<&EventTrigger::OnPointerEnter>>("OnPointerEnter")
        .Function<Fn<&EventTrigger::OnPointerExit>>("OnPointerExit")
        .Function<Fn<&EventTrigger::OnDrag>>("OnDrag")
        .Function<Fn<&EventTrigger::OnDrop>>("OnDrop")
        .Function<Fn<&EventTrigger::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&EventTrigger::OnPointerUp>>("OnPointerUp")
        .Function<Fn<&EventTrigger::OnPointerClick>>("OnPointerClick")
        .Function<Fn<&EventTrigger::OnSelect>>("OnSelect")
        .Function<Fn<&EventTrigger::OnDeselect>>("OnDeselect")
        .Function<Fn<&EventTrigger::OnScroll>>("OnScroll")
        .Function<Fn<&EventTrigger::OnMove>>("OnMove")
        .Function<Fn<&EventTrigger::OnUpdateSelected>>("OnUpdateSelected")
        .Function<Fn<&EventTrigger::OnInitializePotentialDrag>>("OnInitializePotentialDrag")
        .Function<Fn<&EventTrigger::OnBeginDrag>>("OnBeginDrag")
        .Function<Fn<&EventTrigger::OnEndDrag>>("OnEndDrag")
        .Function<Fn<&EventTrigger::OnSubmit>>("OnSubmit")
        .Function<Fn<&EventTrigger::OnCancel>>("OnCancel")
        .Eq()
        .ToString()
        .Property<&Triggers, &SetTriggers>("triggers")
        .End();
}

// The base is the event type with the signature void(BaseEventData&), and it must match the C++
// base of TriggerEvent. Only construction and the string form are added here.
void engine_EventTrigger_TriggerEventWrap::Register(engine::LuaState& state) {
    using Event = EventTrigger::TriggerEvent;
    Class<Event, engine::Event<void(engine::BaseEventData&)>>(state, "TriggerEvent")
        .New<Ctor<>>()
        .ToString()
        .End();
}

// Both members are bound straight to the data, so nothing is checked when a script sets them. An
// entry may lack its callback while it is being built; it is refused only when the list is
// assigned to triggers.
void engine_EventTrigger_EntryWrap::Register(engine::LuaState& state) {
    Class<Entry>(state, "Entry")
        .New<Ctor<>>()
        .ToString()
        .Field<&Entry::eventID>("eventID")
        .Field<&Entry::callback>("callback")
        .End();
}

// Each name here matches a handler of EventTrigger with On in front, as Drag does OnDrag. The
// value comes from the template argument, so the order of these lines does not number anything.
void engine_EventTriggerTypeWrap::Register(engine::LuaState& state) {
    using T = EventTriggerType;
    Enum<T>(state, "EventTriggerType")
        .Value<T::PointerEnter>("PointerEnter")
        .Value<T::PointerExit>("PointerExit")
        .Value<T::PointerDown>("PointerDown")
        .Value<T::PointerUp>("PointerUp")
        .Value<T::PointerClick>("PointerClick")
        .Value<T::Drag>("Drag")
        .Value<T::Drop>("Drop")
        .Value<T::Scroll>("Scroll")
        .Value<T::UpdateSelected>("UpdateSelected")
        .Value<T::Select>("Select")
        .Value<T::Deselect>("Deselect")
        .Value<T::Move>("Move")
        .Value<T::InitializePotentialDrag>("InitializePotentialDrag")
        .Value<T::BeginDrag>("BeginDrag")
        .Value<T::EndDrag>("EndDrag")
        .Value<T::Submit>("Submit")
        .Value<T::Cancel>("Cancel")
        .End();
}

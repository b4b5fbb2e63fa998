// The press triggers' script tables: their events as variables, the pointer and drag handlers
// under the event system's names (a script may call them to simulate an event), and the nested
// event classes, each made by "New" and listened to through its base event's members.
#include "host/bindings/toolkit/TextEventGlue.h"
#include "host/bindings/ui/PressWraps.h"
#include "host/ui/press/PressTriggers.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"

// Builds the tables of four trigger components and then those of three event classes nested in
// them. The triggers expose their events as fields, so a script takes the event object from the
// trigger and adds its listeners there. The event tables are registered by separate functions, two
// written out here and one handed to a shared template.
void UIEventTriggerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = UIEventTrigger;
    Class<T, engine::Component>(state, "UIEventTrigger")
        .Eq()
        .ToString()
        .Field<&T::didEnter>("didEnter")
        .Field<&T::didExit>("didExit")
        .Field<&T::uiEvent>("uiEvent")
        .End();
}

void UIPullToRefreshTriggerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = UIPullToRefreshTrigger;
    // The two drag handlers take event data, so a script that simulates a pull has to supply it,
    // first to OnDrag and then to OnEndDrag.
    Class<T, engine::Component>(state, "UIPullToRefreshTrigger")
        .Function<Fn<&T::OnDrag>>("OnDrag")
        .Function<Fn<&T::OnEndDrag>>("OnEndDrag")
        .Eq()
        .ToString()
        .Field<&T::dist>("dist")
        .Field<&T::onRefreshTop>("onRefreshTop")
        .Field<&T::onRefreshBottom>("onRefreshBottom")
        .Field<&T::onValueChanged>("onValueChanged")
        .Field<&T::onDragEnd>("onDragEnd")
        .End();
}

void UILongPressTriggerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = UILongPressTrigger;
    // Press, exit and release are all published, so a script can play through a press that ends on
    // the element or one that leaves it.
    Class<T, engine::Component>(state, "UILongPressTrigger")
        .Function<Fn<&T::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&T::OnPointerExit>>("OnPointerExit")
        .Function<Fn<&T::OnPointerUp>>("OnPointerUp")
        .Eq()
        .ToString()
        .Field<&T::onPressed>("onPressed")
        .Field<&T::onReleased>("onReleased")
        .Field<&T::onLongPressed>("onLongPressed")
        .Field<&T::onClicked>("onClicked")
        .Field<&T::onLongPressProgress>("onLongPressProgress")
        .Field<&T::longPressThreshold>("longPressThreshold")
        .Field<&T::strict>("strict")
        .End();
}

// A separate class from UILongPressTrigger, with a similar but not equal table: it adds Clear,
// names its click event onClick instead of onClicked, and has no onPressed, onLongPressProgress or
// strict. A script cannot swap one for the other unchanged.
void LongPressTriggerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = LongPressTrigger;
    Class<T, engine::Component>(state, "LongPressTrigger")
        .Function<Fn<&T::Clear>>("Clear")
        .Function<Fn<&T::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&T::OnPointerExit>>("OnPointerExit")
        .Function<Fn<&T::OnPointerUp>>("OnPointerUp")
        .Eq()
        .ToString()
        .Field<&T::onReleased>("onReleased")
        .Field<&T::onLongPressed>("onLongPressed")
        .Field<&T::onClick>("onClick")
        .Field<&T::longPressThreshold>("longPressThreshold")
        .End();
}

void UIEventTrigger_UICustomEventWrap::Register(engine::LuaState& state) {
    // The shared template does the whole registration; only the event type and its script name are
    // chosen here.
    toolkit_glue::TextEventGlue<UIEventTrigger::UICustomEvent>::Register(state, "UICustomEvent");
}

void UIPullToRefreshTrigger_PullEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using Event = UIPullToRefreshTrigger::PullEvent;
    // Naming the float event as the base is what gives PullEvent its listener functions, since
    // this chain adds only a constructor without arguments and string conversion.
    Class<Event, engine::Event<void(float)>>(state, "PullEvent").New<Ctor<>>().ToString().End();
}

void UILongPressTrigger_LongPressProgressEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using Event = UILongPressTrigger::LongPressProgressEvent;
    // Same shape as PullEvent, but a distinct type with its own table, so each needs its own
    // Register.
    Class<Event, engine::Event<void(float)>>(state, "LongPressProgressEvent")
        .New<Ctor<>>()
        .ToString()
        .End();
}

/*
 * Publishes the scroll bar to Lua, with its value event and its direction enum. The three
 * registrations are declared in ScrollbarWraps.h, not in the header shared by the other toolkit
 * classes, and that header also tells which script table each belongs to.
 */
#include "host/bindings/toolkit/ScrollbarWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

using namespace engine::bind;
using engine::Scrollbar;

// The drag handlers are published so that a script can hand a drag on to the bar.
void engine_ScrollbarWrap::Register(engine::LuaState& state) {
    // Selectable is the base, so only what the bar adds to it is listed here. Every property has a
    // setter.
    Class<Scrollbar, engine::Selectable>(state, "Scrollbar")
        .Function<Fn<&Scrollbar::SetValueWithoutNotify>>("SetValueWithoutNotify")
        .Function<Fn<&Scrollbar::OnInitializePotentialDrag>>("OnInitializePotentialDrag")
        .Function<Fn<&Scrollbar::OnBeginDrag>>("OnBeginDrag")
        .Function<Fn<&Scrollbar::OnDrag>>("OnDrag")
        .Function<Fn<&Scrollbar::OnEndDrag>>("OnEndDrag")
        .Eq()
        .ToString()
        .Property<&Scrollbar::value, &Scrollbar::set_value>("value")
        .Property<&Scrollbar::size, &Scrollbar::set_size>("size")
        .Property<&Scrollbar::numberOfSteps, &Scrollbar::set_numberOfSteps>("numberOfSteps")
        .Property<&Scrollbar::direction, &Scrollbar::set_direction>("direction")
        .Property<&Scrollbar::handleRect, &Scrollbar::set_handleRect>("handleRect")
        .Property<&Scrollbar::onValueChanged, &Scrollbar::set_onValueChanged>("onValueChanged")
        .End();
}

void engine_Scrollbar_ScrollEventWrap::Register(engine::LuaState& state) {
    using Event = Scrollbar::ScrollEvent;
    // Listeners receive a single float. Scripts can construct an event of their own, since the
    // empty constructor is published.
    Class<Event, engine::Event<void(float)>>(state, "ScrollEvent").New<Ctor<>>().ToString().End();
}

void engine_Scrollbar_DirectionWrap::Register(engine::LuaState& state) {
    using Direction = Scrollbar::Direction;
    // The slider registers an enum under the same short name, so the two have to go into separate
    // tables.
    Enum<Direction>(state, "Direction")
        .Value<Direction::LeftToRight>("LeftToRight")
        .Value<Direction::RightToLeft>("RightToLeft")
        .Value<Direction::BottomToTop>("BottomToTop")
        .Value<Direction::TopToBottom>("TopToBottom")
        .End();
}

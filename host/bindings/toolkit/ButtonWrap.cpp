/*
 * Gives scripts the button and its click event class, so that a script can build a
 * ButtonClickedEvent with New and assign it to onClick, which has a setter as well as a getter.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventData.h"

using namespace engine::bind;
using engine::Button;

void engine_ButtonWrap::Register(engine::LuaState& state) {
    Class<Button, engine::Selectable>(state, "Button")
        .Function<Fn<&Button::OnPointerClick>>("OnPointerClick")
        .Function<Fn<&Button::OnSubmit>>("OnSubmit")
        .Eq()
        .ToString()
        .Property<&Button::onClick, &Button::set_onClick>("onClick")
        .End();
}

void engine_Button_ButtonClickedEventWrap::Register(engine::LuaState& state) {
    using Event = Button::ButtonClickedEvent;
    Class<Event, engine::Event<void()>>(state, "ButtonClickedEvent").New<Ctor<>>().ToString().End();
}

/*
 * Publishes the slider to Lua, with its value event and its direction enum. Range, value and
 * appearance are properties that lead straight to the host's getters and setters, so any
 * adjustment of a value is done by the host and not here.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using namespace engine::bind;
using engine::Slider;

void engine_SliderWrap::Register(engine::LuaState& state) {
    // Only two drag handlers are published, with no OnBeginDrag or OnEndDrag as on the scroll bar,
    // so a script that relays a drag cannot treat the two controls alike. Pointer handlers come
    // from the Selectable base.
    Class<Slider, engine::Selectable>(state, "Slider")
        .Function<Fn<&Slider::SetValueWithoutNotify>>("SetValueWithoutNotify")
        .Function<Fn<&Slider::OnDrag>>("OnDrag")
        .Function<Fn<&Slider::OnInitializePotentialDrag>>("OnInitializePotentialDrag")
        .Eq()
        .ToString()
        .Property<&Slider::minValue, &Slider::set_minValue>("minValue")
        .Property<&Slider::maxValue, &Slider::set_maxValue>("maxValue")
        .Property<&Slider::wholeNumbers, &Slider::set_wholeNumbers>("wholeNumbers")
        .Property<&Slider::value, &Slider::set_value>("value")
        .Property<&Slider::normalizedValue, &Slider::set_normalizedValue>("normalizedValue")
        .Property<&Slider::direction, &Slider::set_direction>("direction")
        .Property<&Slider::fillRect, &Slider::set_fillRect>("fillRect")
        .Property<&Slider::handleRect, &Slider::set_handleRect>("handleRect")
        .Property<&Slider::onValueChanged, &Slider::set_onValueChanged>("onValueChanged")
        .End();
}

void engine_Slider_SliderEventWrap::Register(engine::LuaState& state) {
    using Event = Slider::SliderEvent;
    // Listeners receive one float, as for the scroll bar's event.
    Class<Event, engine::Event<void(float)>>(state, "SliderEvent").New<Ctor<>>().ToString().End();
}

void engine_Slider_DirectionWrap::Register(engine::LuaState& state) {
    using Direction = Slider::Direction;
    // Shares its short name with the scroll bar's enum but is a separate host type.
    Enum<Direction>(state, "Direction")
        .Value<Direction::LeftToRight>("LeftToRight")
        .Value<Direction::RightToLeft>("RightToLeft")
        .Value<Direction::BottomToTop>("BottomToTop")
        .Value<Direction::TopToBottom>("TopToBottom")
        .End();
}

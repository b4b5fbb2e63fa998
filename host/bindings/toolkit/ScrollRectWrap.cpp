/*
 * Publishes the scroll view to Lua, with its change event and its movement type enum. Scripts read
 * and write the view's settings and position through properties, and can drive it by calling the
 * same drag and scroll handlers that input events use. All calls go directly to the host object,
 * and no state is held here.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

using namespace engine::bind;
using engine::ScrollRect;

// The drag handlers are published so that a nested view can hand a drag it does not take on to
// the scroll view around it.
void engine_ScrollRectWrap::Register(engine::LuaState& state) {
    // The base is Component, not Selectable as for the scroll bar and the slider, so none of the
    // Selectable members, such as `interactable`, come with this class. `viewRect` is bound with a
    // getter alone and cannot be assigned from a script, while the other properties, `viewport`
    // among them, can be.
    Class<ScrollRect, engine::Component>(state, "ScrollRect")
        .Function<Fn<&ScrollRect::StopMovement>>("StopMovement")
        .Function<Fn<&ScrollRect::SetNormalizedPosition>>("SetNormalizedPosition")
        .Function<Fn<&ScrollRect::OnInitializePotentialDrag>>("OnInitializePotentialDrag")
        .Function<Fn<&ScrollRect::OnBeginDrag>>("OnBeginDrag")
        .Function<Fn<&ScrollRect::OnDrag>>("OnDrag")
        .Function<Fn<&ScrollRect::OnEndDrag>>("OnEndDrag")
        .Function<Fn<&ScrollRect::OnScroll>>("OnScroll")
        .Eq()
        .ToString()
        .Property<&ScrollRect::content, &ScrollRect::set_content>("content")
        .Property<&ScrollRect::viewport, &ScrollRect::set_viewport>("viewport")
        .Property<&ScrollRect::viewRect>("viewRect")
        .Property<&ScrollRect::horizontal, &ScrollRect::set_horizontal>("horizontal")
        .Property<&ScrollRect::vertical, &ScrollRect::set_vertical>("vertical")
        .Property<&ScrollRect::movementType, &ScrollRect::set_movementType>("movementType")
        .Property<&ScrollRect::elasticity, &ScrollRect::set_elasticity>("elasticity")
        .Property<&ScrollRect::inertia, &ScrollRect::set_inertia>("inertia")
        .Property<&ScrollRect::decelerationRate, &ScrollRect::set_decelerationRate>(
            "decelerationRate")
        .Property<&ScrollRect::scrollSensitivity, &ScrollRect::set_scrollSensitivity>(
            "scrollSensitivity")
        .Property<&ScrollRect::velocity, &ScrollRect::set_velocity>("velocity")
        .Property<&ScrollRect::normalizedPosition, &ScrollRect::set_normalizedPosition>(
            "normalizedPosition")
        .Property<&ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::set_horizontalNormalizedPosition>("horizontalNormalizedPosition")
        .Property<&ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::set_verticalNormalizedPosition>("verticalNormalizedPosition")
        .Property<&ScrollRect::onValueChanged, &ScrollRect::set_onValueChanged>("onValueChanged")
        .End();
}

void engine_ScrollRect_ScrollRectEventWrap::Register(engine::LuaState& state) {
    using Event = ScrollRect::ScrollRectEvent;
    // The base event type fixes what listeners receive: a Vector2 here, where the scroll bar's and
    // the slider's events carry one float. This table adds only construction and printing, so
    // whatever else scripts use on the event has to come from the base class's table.
    Class<Event, engine::Event<void(engine::Vector2)>>(state, "ScrollRectEvent")
        .New<Ctor<>>()
        .ToString()
        .End();
}

void engine_ScrollRect_MovementTypeWrap::Register(engine::LuaState& state) {
    using MovementType = ScrollRect::MovementType;
    // Only the short name is passed, without the enclosing class, so it must not meet another
    // `MovementType` in the same table.
    Enum<MovementType>(state, "MovementType")
        .Value<MovementType::Unrestricted>("Unrestricted")
        .Value<MovementType::Elastic>("Elastic")
        .Value<MovementType::Clamped>("Clamped")
        .End();
}

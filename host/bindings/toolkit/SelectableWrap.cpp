/*
 * Publishes the base class of the interactive controls to Lua, with the style and navigation
 * records it exchanges with scripts and the enums for navigation mode and transition. The records
 * expose their fields directly, while the control goes through getters and setters. A script
 * therefore reads a record from a control, edits its fields and assigns the whole record again.
 * The slider, toggle and scroll bar bindings name this class as their base.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

using namespace engine::bind;
using engine::ColorBlock;
using engine::Navigation;
using engine::Selectable;
using engine::SpriteState;

// The style records of a control are values: a changed copy takes effect when it is written
// back to the control (`button.colors = colors`).
void engine_ColorBlockWrap::Register(engine::LuaState& state) {
    // The members are bound as plain fields, so no host code runs when a script changes one. No Eq
    // is registered, unlike for the control classes, so this table defines no comparison of two
    // records by content.
    Class<ColorBlock>(state, "ColorBlock")
        .New<Ctor<>>()
        .ToString()
        .Field<&ColorBlock::normalColor>("normalColor")
        .Field<&ColorBlock::highlightedColor>("highlightedColor")
        .Field<&ColorBlock::pressedColor>("pressedColor")
        .Field<&ColorBlock::selectedColor>("selectedColor")
        .Field<&ColorBlock::disabledColor>("disabledColor")
        .Field<&ColorBlock::colorMultiplier>("colorMultiplier")
        .Field<&ColorBlock::fadeDuration>("fadeDuration")
        .End();
}

void engine_SpriteStateWrap::Register(engine::LuaState& state) {
    // The sprite fields follow the same states as ColorBlock except for the normal one, which has
    // no field here.
    Class<SpriteState>(state, "SpriteState")
        .New<Ctor<>>()
        .ToString()
        .Field<&SpriteState::highlightedSprite>("highlightedSprite")
        .Field<&SpriteState::pressedSprite>("pressedSprite")
        .Field<&SpriteState::selectedSprite>("selectedSprite")
        .Field<&SpriteState::disabledSprite>("disabledSprite")
        .End();
}

void engine_NavigationWrap::Register(engine::LuaState& state) {
    // One mode is stored beside four separate targets, one for each direction. They are
    // independent fields, so writing `mode` leaves the targets as they are, and writing a target
    // does not change the mode.
    Class<Navigation>(state, "Navigation")
        .New<Ctor<>>()
        .ToString()
        .Field<&Navigation::mode>("mode")
        .Field<&Navigation::selectOnUp>("selectOnUp")
        .Field<&Navigation::selectOnDown>("selectOnDown")
        .Field<&Navigation::selectOnLeft>("selectOnLeft")
        .Field<&Navigation::selectOnRight>("selectOnRight")
        .End();
}

void engine_Navigation_ModeWrap::Register(engine::LuaState& state) {
    using Mode = Navigation::Mode;
    // Scripts see just these five names. A mode added to the host enum needs a line here before a
    // script can refer to it by name.
    Enum<Mode>(state, "Mode")
        .Value<Mode::None>("None")
        .Value<Mode::Horizontal>("Horizontal")
        .Value<Mode::Vertical>("Vertical")
        .Value<Mode::Automatic>("Automatic")
        .Value<Mode::Explicit>("Explicit")
        .End();
}

// The pointer handlers are published too: scripts hand a control the events of another object
// (a press relayed from a cover image, a simulated click).
void engine_SelectableWrap::Register(engine::LuaState& state) {
    // Slider, Toggle and Scrollbar are registered with this class as their base, so renaming or
    // removing an entry here affects scripts that use those controls too. `allSelectablesArray`
    // and `image` have no setter and are read-only to scripts. `colors`, `spriteState` and
    // `navigation` pass whole records, so changing one field takes a read, an edit and a write.
    Class<Selectable, engine::Component>(state, "Selectable")
        .Function<Fn<&Selectable::IsInteractable>>("IsInteractable")
        .Function<Fn<&Selectable::IsActive>>("IsActive")
        .Function<Fn<&Selectable::Select>>("Select")
        .Function<Fn<&Selectable::FindSelectable>>("FindSelectable")
        .Function<Fn<&Selectable::FindSelectableOnLeft>>("FindSelectableOnLeft")
        .Function<Fn<&Selectable::FindSelectableOnRight>>("FindSelectableOnRight")
        .Function<Fn<&Selectable::FindSelectableOnUp>>("FindSelectableOnUp")
        .Function<Fn<&Selectable::FindSelectableOnDown>>("FindSelectableOnDown")
        .Function<Fn<&Selectable::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&Selectable::OnPointerUp>>("OnPointerUp")
        .Function<Fn<&Selectable::OnPointerEnter>>("OnPointerEnter")
        .Function<Fn<&Selectable::OnPointerExit>>("OnPointerExit")
        .Function<Fn<&Selectable::OnSelect>>("OnSelect")
        .Function<Fn<&Selectable::OnDeselect>>("OnDeselect")
        .Function<Fn<&Selectable::OnMove>>("OnMove")
        .Eq()
        .ToString()
        .Property<&Selectable::allSelectablesArray>("allSelectablesArray")
        .Property<&Selectable::interactable, &Selectable::set_interactable>("interactable")
        .Property<&Selectable::transition, &Selectable::set_transition>("transition")
        .Property<&Selectable::targetGraphic, &Selectable::set_targetGraphic>("targetGraphic")
        .Property<&Selectable::image>("image")
        .Property<&Selectable::colors, &Selectable::set_colors>("colors")
        .Property<&Selectable::spriteState, &Selectable::set_spriteState>("spriteState")
        .Property<&Selectable::navigation, &Selectable::set_navigation>("navigation")
        .End();
}

void engine_Selectable_TransitionWrap::Register(engine::LuaState& state) {
    using Transition = Selectable::Transition;
    // The alias keeps the entries short and ties them to Selectable's own enum; the toggle has a
    // separate one, ToggleTransition.
    Enum<Transition>(state, "Transition")
        .Value<Transition::None>("None")
        .Value<Transition::ColorTint>("ColorTint")
        .Value<Transition::SpriteSwap>("SpriteSwap")
        .Value<Transition::Animation>("Animation")
        .End();
}

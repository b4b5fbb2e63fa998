// engine.OSlider: navigation, SetDirection, the canvas update phases and the pointer relays under
// the toolkit's handler names, and its variables. Its direction is the toolkit slider's
// (engine.Slider.Direction); its change event is published as the engine event of one float it
// derives from.
#include "host/bindings/ui/ControlWraps.h"
#include "host/ui/controls/OSlider.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"

// Publishes the slider in two steps: first its change event type, then the class with its
// operations and properties. The table's base is Selectable, not the toolkit's Slider, so what the
// two sliders have in common is listed here in full. Every variable goes through a getter and a
// setter, so a script's write to value or minValue runs the same code as a C++ caller's.
void engine_OSliderWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = OSlider;
    using engine::Selectable;
    // The nested event type gets no table of its own members here; it is registered under its
    // base, the event with one float, ahead of the class whose onValueChanged deals in it.
    PublishAsBase<S::SliderEvent, engine::Event<void(float)>>("OSlider.SliderEvent");
    // The four FindSelectable functions are named through Selectable. For a virtual function, a
    // call through a base member pointer still reaches the derived override.
    Class<S, Selectable>(state, "OSlider")
        .Function<Fn<&Selectable::FindSelectableOnLeft>>("FindSelectableOnLeft")
        .Function<Fn<&Selectable::FindSelectableOnRight>>("FindSelectableOnRight")
        .Function<Fn<&Selectable::FindSelectableOnUp>>("FindSelectableOnUp")
        .Function<Fn<&Selectable::FindSelectableOnDown>>("FindSelectableOnDown")
        .Function<Fn<&S::SetDirection>>("SetDirection")
        .Function<Fn<&S::Rebuild>>("Rebuild")
        .Function<Fn<&S::LayoutComplete>>("LayoutComplete")
        .Function<Fn<&S::GraphicUpdateComplete>>("GraphicUpdateComplete")
        .Function<Fn<&S::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&S::OnDrag>>("OnDrag")
        .Function<Fn<&S::OnMove>>("OnMove")
        .Function<Fn<&S::OnInitializePotentialDrag>>("OnInitializePotentialDrag")
        .Eq()
        .ToString()
        .Property<&S::fillRect, &S::set_fillRect>("fillRect")
        .Property<&S::ObliqueSprite, &S::set_ObliqueSprite>("ObliqueSprite")
        .Property<&S::fullSprite, &S::set_fullSprite>("fullSprite")
        .Property<&S::handleRect, &S::set_handleRect>("handleRect")
        .Property<&S::direction, &S::set_direction>("direction")
        .Property<&S::minValue, &S::set_minValue>("minValue")
        .Property<&S::maxValue, &S::set_maxValue>("maxValue")
        .Property<&S::wholeNumbers, &S::set_wholeNumbers>("wholeNumbers")
        .Property<&S::value, &S::set_value>("value")
        .Property<&S::normalizedValue, &S::set_normalizedValue>("normalizedValue")
        .Property<&S::onValueChanged, &S::set_onValueChanged>("onValueChanged")
        .End();
}

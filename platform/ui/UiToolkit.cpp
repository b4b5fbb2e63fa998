/*
 * Connects the interface toolkit to the engine at start-up, in two independent steps. One ties
 * each component type to the string that scenes and templates use for it; the other hands the
 * per-frame work to Canvas. No state is kept here.
 */
#include "platform/ui/UiToolkit.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/PhysicsRaycaster.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StandaloneInputModule.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace engine {

// A new component needs its own line here as well as an include that defines its type. The strings
// are what stored data refers to, so changing one breaks the scenes and templates that still use
// the old name.
void UiToolkit::RegisterComponents() {
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<CanvasRenderer>("CanvasRenderer");
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    // The one name taken from a constant of the class instead of a literal, so it follows any
    // change made there.
    ComponentRegistry::Register<PhysicsRaycaster>(PhysicsRaycaster::kTypeName);
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Mask>("Mask");
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<AspectRatioFitter>("AspectRatioFitter");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Register<Scrollbar>("Scrollbar");
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Register<EventSystem>("EventSystem");
    ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    ComponentRegistry::Register<LayoutElement>("LayoutElement");
    // This type and the vertical one have no include named after them; they arrive through a
    // header listed above, as RawImage and RectMask2D do.
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
}

// Only forwards the call, so what a repeated call does is decided in Canvas::InstallUpdate.
void UiToolkit::InstallFrameSystems() {
    Canvas::InstallUpdate();
}

}  // namespace engine

/*
 * Gathers the registration of six interface component types into one call; BaseUIBlur is left out
 * because it is abstract and only its concrete UIPartialBlur can be created.
 */
#include "host/ui/AdaptComponents.h"

#include "host/ui/AutoScaleWithScreen.h"
#include "host/ui/AutoSpacingHLayout.h"
#include "host/ui/BaseUIBlur.h"
#include "host/ui/NotchAdapt.h"
#include "host/ui/NotchCanvasAdapt.h"
#include "host/ui/PaintingScaler.h"

namespace adapt_components {

void Register() {
    NotchAdapt::Register();
    NotchCanvasAdapt::Register();
    AutoScaleWithScreen::Register();
    AutoSpacingHLayout::Register();
    PaintingScaler::Register();
    UIPartialBlur::Register();
}

}  // namespace adapt_components

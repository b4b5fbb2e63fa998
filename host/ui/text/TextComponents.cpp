/*
 * Gathers the separate Register calls of the text components, so one call makes them all known to
 * the registry.
 */
#include "host/ui/text/TextComponents.h"

#include "host/ui/text/RichText.h"
#include "host/ui/text/SightMeter.h"
#include "host/ui/text/Typewriter.h"
#include "host/ui/text/UIFontDirty.h"

namespace text_effects {

void RegisterComponents() {
    Typewriter::Register();
    UIFontDirty::Register();
    SightMeter::Register();
    RichText::Register();
}

}  // namespace text_effects

// Registers the text effects' component types by name, for scenes and templates.
#pragma once

namespace text_effects {

// Typewriter, UIFontDirty, SightMeter and RichText.
void RegisterComponents();

}  // namespace text_effects

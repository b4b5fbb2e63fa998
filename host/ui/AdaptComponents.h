// Registers the screen-ratio adapters, the painting scaler and the blur components for scenes
// and templates.
#pragma once

namespace adapt_components {

void Register();

}  // namespace adapt_components

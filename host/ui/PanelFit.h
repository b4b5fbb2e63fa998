// What the two screen-ratio adapters share: the reset that makes a panel fill its parent
// (private to host/ui).
#pragma once

namespace engine {
class Component;
}

namespace panel_fit {

// Disables the fitter on the component's object (if any) and stretches its rect over the parent.
void FillParent(engine::Component& adapter);

}  // namespace panel_fit

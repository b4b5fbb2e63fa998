// Start-up of the input components: the explicit list of their type names for the registry.
#pragma once

namespace input_widgets {

// Registers StickController, SlideController, HorizontalSlip, PinchZoom, MultiTouchZoom, Zoom,
// SmoothRotateObject, GravitySensor, ModelClick and ModelDrag under their class names.
void RegisterComponents();

}  // namespace input_widgets

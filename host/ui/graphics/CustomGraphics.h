// The custom graphics and hit filters: mesh images, the invisible touch area, the alpha-tested
// image, script-drawn polygons, the 2D-collider hit filter and the alpha-test settings.
#pragma once

namespace custom_graphics {

// Registers every component of this library by its type name.
void RegisterComponents();

}  // namespace custom_graphics

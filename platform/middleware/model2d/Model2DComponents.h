// Registers the deformable 2D model runtime's component types by name; start-up code calls it.
#pragma once

namespace middleware::model2d {

void RegisterComponents();

}  // namespace middleware::model2d

// Registration of the simulated AR framework's component types, for scenes and templates.
#pragma once

namespace middleware::ar {

void RegisterComponents();

}  // namespace middleware::ar

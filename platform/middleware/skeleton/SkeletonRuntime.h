// Registers what the skeletal runtime offers by name: its component types and the bundle asset
// types of skeletons and atlases. Start-up code calls it once.
#pragma once

namespace middleware::skeleton {

void RegisterRuntime();

}  // namespace middleware::skeleton

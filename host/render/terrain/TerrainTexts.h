// Fixed messages of the terrain kernels, quoted by code and tests alike. Placeholders {0}, ...
// are filled by engine::FillPlaceholders.
#pragma once

namespace KVRS::Rendering::terrain_texts {

// A grid size that divides a cell or point index is 0 (an integer division by it would trap).
inline constexpr const char* kZeroGridSize = "{0} must not be 0: the index is divided by it";

}  // namespace KVRS::Rendering::terrain_texts

// Fixed messages of the floor-tile kernels, quoted by code and tests alike. Placeholders {0}, ...
// are filled by engine::FillPlaceholders.
#pragma once

namespace KVRS::Rendering::floortile_texts {

// Cells or bricks per row below 1 ({0} the field, {1} the value converted): an index is divided
// by it, and a negative count would index before the brick states.
inline constexpr const char* kBadRowCount =
    "{0} must be at least 1 cell or brick per row, not {1}";
// More layers than the 32-bit layer mask holds.
inline constexpr const char* kTooManyLayers = "layerCount must not exceed 32, not {0}";

}  // namespace KVRS::Rendering::floortile_texts

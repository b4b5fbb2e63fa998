// Limits of the terrain patch grid shared with the pipeline's hot-update half: cells per terrain
// (and per block of the visible-cell list), the coarsest level, and the list's level blocks.
#pragma once

#include <cstdint>

namespace KVRS::Rendering {

struct TerrainConst {
    static constexpr int32_t MaxCellCount = 4096;
    static constexpr int32_t MaxLODLevel = 4;
    static constexpr int32_t MaxBatchCount = 5;
};

}  // namespace KVRS::Rendering

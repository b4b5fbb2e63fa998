// The fixed sizes of the streaming clip shadow map: a 16 x 16 grid of level-of-detail cells over
// a complete quadtree of 341 chunks (five levels), each chunk 512 x 512 texels in 16 x 16 bricks
// of 16 x 16 blocks of 2 x 2 texels.
#pragma once

#include <cstdint>

namespace KVRS::Rendering {

struct StreamingShadowMapConst {
    static constexpr int32_t MAX_LOD_LEVEL = 4;          // coarsest level
    static constexpr int32_t TREE_CHILD_COUNT = 4;       // children per quadtree node
    static constexpr int32_t MAX_NODE_COUNT = 341;       // 1 + 4 + 16 + 64 + 256
    static constexpr int32_t TEXTURE_CHUNK_COUNT = 341;  // one chunk per node
    static constexpr int32_t TEXTURE_CHUNK_SIZE = 16;    // chunks per side at level 0
    static constexpr int32_t LOD_CELL_COUNT = 256;       // 16 x 16 cells
    static constexpr int32_t CHUNK_RESOLUTION = 512;     // texels per side of a chunk
    static constexpr int32_t CHUNK_BRICK_SIZE = 16;      // bricks per side of a chunk
    static constexpr int32_t CHUNK_BRICK_COUNT = 256;
    static constexpr int32_t BRICK_BLOCK_SIZE = 16;  // blocks per side of a brick
    static constexpr int32_t BRICK_BLOCK_COUNT = 256;
    static constexpr int32_t BRICK_PIXEL_SIZE = 32;  // texels per side of a brick
    static constexpr int32_t BLOCK_PIXEL_SIZE = 2;   // texels per side of a block
};

// Load state of a cell, bits 20-21 of its word.
enum class CellLoadState : int32_t {
    Invalid = 0,
    UpSampling = 1,    // the cell needs a finer level than it holds
    DownSampling = 2,  // a coarser level
    Complete = 3,      // the loaded level is in place
};

}  // namespace KVRS::Rendering

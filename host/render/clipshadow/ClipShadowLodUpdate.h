// The level job of the streaming clip shadow map: each cell picks the level it wants from its
// distance to the camera, records the quadtree node of that level, and a loaded cell whose level
// no longer fits is marked for up- or down-sampling and queued.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "host/render/NativeStack.h"
#include "host/render/clipshadow/ClipShadowCell.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

struct ClipShadowLodUpdate {
    engine::NativeArray<ClipShadowCellInfo> data;  // 256 cells; index i writes only entry i
    NativeStack<ClipShadowCellUpdateInfo>::ParallelWriter updateList;
    int32_t startLevel = 0;           // levels are shifted left by this many bits (0 .. 3 used)
    glm::vec2 cameraPosInLodSpace{};  // (x, z), one unit per cell
    engine::NativeArray<int32_t> minLods;  // lowest allowed level per cell

    // Cell i (x = i >> 4, z = i mod 16); indices at or beyond data's length do nothing. A push
    // whose slot lies past the stack is dropped (the counter still counts it), so a pass on a
    // counter that the consumer did not reset cannot write past the stack.
    void Execute(int32_t i) const;

    // Distance from the camera to the centre of cell (x, z), at least 1 (NaN gives 1).
    float CalculateDis(int32_t x, int32_t z) const;
    // trunc(max(log2(4 dis) - 1.5, minLodLevel)) << startLevel, at most 4. t is capped at 4 and
    // startLevel taken in 0 .. 3 first, so an infinite distance or an out-of-range shift gives
    // the capped level instead of undefined arithmetic.
    int32_t CalculateLod(float dis, int32_t minLodLevel) const;
    // Quadtree node of cell (x, z) at level currentLod (0 .. 4; x and z 0 .. 15).
    static int32_t GetRawIndex(int32_t currentLod, int32_t x, int32_t z);
    // First node of the level with invLod = 4 - level: 1 + 4 + ... + 4^(invLod - 1); 0 for
    // invLod <= 0.
    static int32_t GetOffset(int32_t invLod);
};

}  // namespace KVRS::Rendering

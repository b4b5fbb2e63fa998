// The per-cell level choice of the streaming clip shadow map.
#include "host/render/clipshadow/ClipShadowLodUpdate.h"

#include <algorithm>
#include <cmath>

namespace KVRS::Rendering {

namespace {
using C = StreamingShadowMapConst;
}

// For one cell, the distance to the camera gives a level, and the level gives a quadtree node.
// Execute records both as the cell's wanted state, then compares the level with the loaded one and
// queues the cell on a mismatch. Each call changes only its own entry, and the queue is the one
// place where calls meet.
float ClipShadowLodUpdate::CalculateDis(int32_t x, int32_t z) const {
    const float dx = cameraPosInLodSpace.x - (static_cast<float>(x) + 0.5f);
    const float dz = cameraPosInLodSpace.y - (static_cast<float>(z) + 0.5f);
    const float dis = std::sqrt(dx * dx + dz * dz);
    // The negated test also catches NaN.
    return !(dis >= 1.0f) ? 1.0f : dis;
}

int32_t ClipShadowLodUpdate::CalculateLod(float dis, int32_t minLodLevel) const {
    // Doubling the distance adds one level: distance 1 gives 0.5 and level 0, distance 8 gives
    // log2(32) - 1.5 = 3.5 and level 3, before the shift.
    float t = static_cast<float>(std::log2(static_cast<double>(4.0f * dis))) - 1.5f;
    t = std::max(t, static_cast<float>(minLodLevel));
    // Past 4 the level is capped anyway; capping t first keeps the truncation defined (dis may
    // be infinite, minLods anything).
    if (!(t <= static_cast<float>(C::MAX_LOD_LEVEL))) {
        t = static_cast<float>(C::MAX_LOD_LEVEL);
    }
    const int32_t shift = std::clamp(startLevel, 0, 3);
    // Level 0 stays 0 under any shift, while level 1 with startLevel 2 becomes 4; higher results
    // are cut by the cap below.
    const int32_t level = static_cast<int32_t>(t) << shift;
    return std::min(level, C::MAX_LOD_LEVEL);
}

int32_t ClipShadowLodUpdate::GetOffset(int32_t invLod) {
    // Unsigned, so a level outside 0 .. 4 wraps instead of overflowing.
    uint32_t offset = 0;
    uint32_t power = 1;
    // For invLod = 2 the sum is 1 + 4 = 5, the number of nodes in the two coarser levels.
    for (int32_t j = 0; j < invLod; ++j, power *= C::TREE_CHILD_COUNT) {
        offset += power;
    }
    return static_cast<int32_t>(offset);
}

int32_t ClipShadowLodUpdate::GetRawIndex(int32_t currentLod, int32_t x, int32_t z) {
    const int32_t invLod = C::MAX_LOD_LEVEL - currentLod;
    // Nodes run along z first within a level. At level 3, cell (9, 4) gives 0 + (1 << 1) + 1 = 3;
    // at level 0, cell (15, 15) gives 15 + 240 + 85 = 340, the last node.
    return (z >> currentLod) + ((x >> currentLod) << invLod) + GetOffset(invLod);
}

void ClipShadowLodUpdate::Execute(int32_t i) const {
    if (i < 0 || i >= data.Length()) {
        return;
    }
    ClipShadowCellInfo cell = data[i];
    ClipShadowCell cur = cell.currentInfo;
    ClipShadowCell pre = cell.preLoadingInfo;
    const int32_t minLod = std::max(minLods[i], 0);
    const int32_t x = i >> 4;
    const int32_t z = i % 16;

    const float dis = CalculateDis(x, z);
    const int32_t level = CalculateLod(dis, minLod);
    const int32_t raw = GetRawIndex(level, x, z);
    pre.set_lod(static_cast<uint32_t>(level));
    pre.set_rawIndex(static_cast<uint32_t>(raw));

    // Only a Complete cell is queued, and marking it ends that state, so later passes do not queue
    // it again until it is set back to Complete. A higher lod is coarser: holding 3 and wanting 1
    // means UpSampling.
    if (cur.state() == CellLoadState::Complete && static_cast<uint32_t>(level) != cur.lod()) {
        cur.set_state(cur.lod() > static_cast<uint32_t>(level) ? CellLoadState::UpSampling
                                                               : CellLoadState::DownSampling);
        // The entry is built after set_state because the queue order compares the new state; its
        // lod is still the loaded one.
        updateList.TryPush(ClipShadowCellUpdateInfo{cur, dis, i});
    }
    cell.currentInfo = cur;
    cell.preLoadingInfo = pre;
    data[i] = cell;
}

}  // namespace KVRS::Rendering

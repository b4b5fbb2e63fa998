// Queue order of the cells waiting for a re-load.
#include "host/render/clipshadow/ClipShadowCell.h"

#include "platform/jobs/Comparable.h"

namespace KVRS::Rendering {

int32_t ClipShadowCellUpdateInfo::CompareTo(const ClipShadowCellUpdateInfo& other) const {
    const CellLoadState mine = cell.state();
    const CellLoadState theirs = other.cell.state();
    if (mine != theirs) {
        return engine::CompareTo(mine, theirs);
    }
    return engine::CompareTo(other.dis, dis);
}

}  // namespace KVRS::Rendering

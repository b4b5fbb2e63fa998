// The cell comparer and the Morton-ordered cell list.
#include "host/render/floortile/FloorTileCell.h"

#include <algorithm>

#include "host/render/MortonCodeUtils.h"
#include "platform/core/Errors.h"
#include "platform/jobs/NativeSort.h"

namespace KVRS::Rendering {
namespace {

void CheckHeight(int32_t height) {
    if (height < 1) {
        throw engine::ArgumentError("height must be at least 1");
    }
}

}  // namespace

// Splits each index into row and column and compares the Morton codes of the pairs, so the layer
// and mask bits play no part and words with the same index compare equal. With height 8, index 10
// becomes morton2D(1, 2).
int32_t FloorTileCellComparer::Compare(FloorTileCell x, FloorTileCell y) const {
    CheckHeight(height);
    const auto h = static_cast<uint32_t>(height);
    const uint32_t a = x.index();
    const uint32_t b = y.index();
    const uint32_t ca = MortonCodeUtils::morton2D(a / h, a % h);
    const uint32_t cb = MortonCodeUtils::morton2D(b / h, b % h);
    return ca < cb ? -1 : (ca > cb ? 1 : 0);
}

void MortonCodeUtils::SortMorton2D(const engine::NativeArray<FloorTileCell>& target,
                                   int32_t maxCellCount, int32_t layerCount,
                                   const FloorTileCellComparer& comparer) {
    // Checked here as well as in Compare, so a bad height fails before any cell is overwritten,
    // even when the list is too short to need a comparison.
    CheckHeight(comparer.height);
    for (int32_t i = 0; i < maxCellCount; ++i) {
        target[i] = FloorTileCell::Fresh(static_cast<uint32_t>(i));
    }
    engine::NativeSort::Sort(target, 0, maxCellCount, comparer);
    for (int32_t l = 1; l < layerCount; ++l) {
        const int64_t block = int64_t{l} * maxCellCount;
        // copy_n works on raw pointers, so each block is checked against the array length before
        // it is written.
        engine::CheckSubRange(block, maxCellCount, target.Length());
        std::copy_n(target.GetUnsafePtr(), maxCellCount, target.GetUnsafePtr() + block);
    }
}

}  // namespace KVRS::Rendering

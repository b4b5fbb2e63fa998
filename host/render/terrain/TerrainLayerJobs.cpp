/*
 * Orders terrain cells along a Morton curve, builds their culling boxes, chooses a level of detail
 * for the cells in view and packs those cells into one list. Registration and mapping fill the
 * tables between cell ids and Morton positions, which the box and level jobs index by. The level
 * jobs write a level per cell and append cell words to a separate block for each level; Combine
 * moves these blocks to the front of the list, and Filter then adds neighbour levels to the packed
 * words. Filter therefore has to follow both. A separate job drains a queue of changed cells into
 * the per-patch array.
 */
#include "host/render/terrain/TerrainLayerJobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/render/BoundsExtensions.h"
#include "host/render/MortonCodeUtils.h"
#include "host/render/PinnedExtension.h"
#include "host/render/UnsafeExtensions.h"
#include "host/render/terrain/TerrainTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {
namespace {

// Block 0 of visibleCells takes the packed list, and level L appends to block L + 1, so level 2
// starts at 3 x 4096 = 12288.
constexpr int32_t kBlock = TerrainConst::MaxCellCount;

template <class Size>
void CheckGridSize(Size size, const char* field) {
    if (size == 0) {
        throw engine::ArgumentError(
            engine::FillPlaceholders(terrain_texts::kZeroGridSize, {std::string(field)}));
    }
}

// A count as entries of one block: a stale or negative count stays inside the list.
int32_t BlockCount(int64_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kBlock));
}

}  // namespace

// The cell id counts row by row, so with height 64 index 133 is row 2, column 5. Ids are stored in
// 16 bits, which holds them up to 65535.
void TerrainLayerRegisterMortonCode::Execute(int32_t index) const {
    CheckGridSize(height, "height");
    const auto c = static_cast<uint32_t>(index);
    mortonId2CellId[index] = static_cast<uint16_t>(c);
    mortonCodes[index] = MortonCodeUtils::morton2D(c / height, c % height);
}

// Inverts the table: if position 5 holds cell 3, cell 3 maps back to position 5. mortonId2CellId
// must already be in its final order and free of duplicates, or two indices would write the same
// slot.
void TerrainLayerSetMapping::Execute(int32_t index) const {
    cellId2MortonId[mortonId2CellId[index]] = static_cast<uint16_t>(index);
}

float TerrainLayerBuildBoundsOS::DecodeFloatRG(const glm::vec2& rg) {
    return rg.x + rg.y * 0.003921569f;
}

// Scans n x n texels from start and skips those beyond the texture's edge. If none lies inside,
// min and max keep their starting values, with min above max.
void TerrainLayerBuildBoundsOS::GetMinMaxHeight(const glm::ivec2& start, int32_t n, float& min,
                                                float& max) const {
    min = 3.4028235e38f;
    max = -3.4028235e38f;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            // Widened because start can be saturated at the largest int, where adding i would
            // overflow.
            const int64_t x = int64_t{start.x} + i;
            const int64_t y = int64_t{start.y} + j;
            if (static_cast<float>(x) < terrain_PackTexture_TexelSize.z &&
                static_cast<float>(y) < terrain_PackTexture_TexelSize.w) {
                const glm::vec4 texel = UnsafeExtensions::Load(
                    terrain_PackTexture,
                    glm::ivec2(static_cast<int32_t>(x), static_cast<int32_t>(y)));
                const float h = DecodeFloatRG(glm::vec2(texel.x, texel.y));
                min = std::min(min, h);
                max = std::max(max, h);
            }
        }
    }
}

void TerrainLayerBuildBoundsOS::Execute(int32_t index) const {
    if (index >= cullBoundsOS.Length()) {
        return;
    }
    const int32_t R = terrainPatchResolution;
    CheckGridSize(R, "terrainPatchResolution");
    const int32_t c = mortonId2CellId[index];
    const int32_t row = c / R;
    const int32_t column = c % R;
    const float P = terrainPerPatchResolution;
    // Saturating conversions: a texel count from the job fields may be out of range.
    const glm::ivec2 start(
        engine::Mathf::ToIntSaturated(std::floor(P * static_cast<float>(row))),
        engine::Mathf::ToIntSaturated(std::floor(P * static_cast<float>(column))));
    // Rounding the start down and the count up makes neighbouring cells share border texels: with
    // P = 8.5, row 0 reads 0 .. 8 and row 1 reads 8 .. 16.
    const int32_t n = engine::Mathf::ToIntSaturated(std::ceil(P));
    float min = 0.0f;
    float max = 0.0f;
    GetMinMaxHeight(start, n, min, max);

    const float sx = boundsScale.x;
    const float sz = boundsScale.z;
    const float H = terrainSize.y;
    const float low = min * H;
    // Half the height span, which serves as both the extent and the step from low to the centre.
    // Heights 0.2 to 0.6 with H = 100 give low 20, half 20 and a centre at 40. Rows advance along
    // x and columns along z.
    const float half = (max * H - low) / 2.0f;
    FrustumBounds box;
    box.center = {sx * static_cast<float>(row) + sx / 2.0f, low + half,
                  sz * static_cast<float>(column) + sz / 2.0f};
    box.extents = {sx / 2.0f, half, sz / 2.0f};
    cullBoundsOS[index] = box;
}

void TerrainLayerBuildBoundsWS::Execute(int32_t index) const {
    if (index >= cullBoundsOS.Length()) {
        return;
    }
    // The object-space box is left untouched, so the job can run again with a new matrix without
    // rounding errors piling up.
    cullBoundsWS[index] =
        BoundsExtensions::CalculateWorldBound(cullBoundsOS[index], terrain_ObjectToWorld);
}

void TerrainLayerBuildParentBoundsOS::Execute() const {
    // The level's view is all this job forms; levelOffset is read only where level - 1
    // indexes it.
    const int64_t slot = int64_t{level} - 1;
    if (slot < 0 || slot >= levelOffset.Length()) {
        return;
    }
    [[maybe_unused]] const glm::ivec2 range = levelOffset[static_cast<int32_t>(slot)];
}

void TerrainLayerBuildParentBoundsWS::Execute(int32_t index) const {
    if (index >= cullBoundsOS.Length()) {
        return;
    }
    // Copies the whole node so that its cell range and flags reach the world array with the new
    // box; the tree walk reads all of them there.
    TerrainLayerCellBounds node = cullBoundsOS[index];
    node.boundingBox =
        BoundsExtensions::CalculateWorldBound(node.boundingBox, terrain_ObjectToWorld);
    cullBoundsWS[index] = node;
}

// Counts how many squared distances the box centre lies beyond. From startLevel 0 with limits 100,
// 400, 1600 and 6400, a d2 of 500 passes two and gives level 2. The clamp keeps the result a valid
// index into the counters and blocks.
int32_t TerrainLayerLevelSteps::Level(const glm::vec3& center) const {
    const float dx = center.x - cameraPos.x;
    const float dy = center.y - cameraPos.y;
    const float dz = center.z - cameraPos.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    int64_t level = startLevel;
    for (int k = 0; k < 4; ++k) {
        if (relativeDistance2[k] < d2) {
            ++level;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(level, 0, TerrainConst::MaxLODLevel));
}

void TerrainLayerLevelSteps::Apply(uint32_t cellId, const FrustumBounds& worldBox) const {
    const int32_t level = Level(worldBox.center);
    // Recorded before the append, so the cell's level is known to its neighbours even if the
    // visible list has no slot for it.
    cellLods[static_cast<int32_t>(cellId)] = static_cast<uint8_t>(level);
    const int32_t k = engine::AtomicIncrement(instanceCounts[level]);
    // A count that was not zeroed may run past the block: such appends are counted, not written.
    if (k < 1 || k > kBlock) {
        return;
    }
    // k counts from 1, so the third cell of level 1 goes to 2 x 4096 + 3 - 1 = 8194.
    const int64_t slot = int64_t{level + 1} * kBlock + k - 1;
    if (slot >= visibleCells.Length()) {
        return;
    }
    // Id, visible bit and level in one word: cell 5 at level 2 is 0x00058002. The neighbour fields
    // stay zero until Filter fills them.
    visibleCells[static_cast<int32_t>(slot)] =
        TerrainLayerCell((cellId << 16) | 0x8000u | static_cast<uint32_t>(level));
}

void TerrainLayerLodUpdate::Execute(int32_t index) const {
    if (index >= cullBoundsWS.Length()) {
        return;
    }
    const FrustumBounds& box = cullBoundsWS[index];
    // The index is a Morton position for both the box and the id. A cell out of view keeps
    // whatever level cellLods held before.
    if (CullingUtility::TestPlanesAABB(viewFrustum, box)) {
        const TerrainLayerLevelSteps steps{cellLods,   visibleCells,      instanceCounts,
                                           startLevel, relativeDistance2, cameraPos};
        steps.Apply(mortonId2CellId[index], box);
    }
}

void TerrainLayerLodUpdate2::Execute() const {
    const TerrainLayerLevelSteps steps{cellLods,   visibleCells,      instanceCounts,
                                       startLevel, relativeDistance2, cameraPos};
    Visit(0, steps);
}

// The depth is bounded by the tree: node indices grow fourfold per level.
void TerrainLayerLodUpdate2::Visit(int32_t node, const TerrainLayerLevelSteps& steps) const {
    if (node >= parentBoundsWS.Length()) {
        return;
    }
    const TerrainLayerCellBounds& bounds = parentBoundsWS[node];
    // An invisible node ends the walk for its whole subtree.
    if (!bounds.visible) {
        return;
    }
    const int32_t first = bounds.startId;
    const int32_t end = first + bounds.resolution2;
    if (bounds.isLeave) {
        for (int32_t m = first; m < end; ++m) {
            const uint16_t c = mortonId2CellId[m];
            const FrustumBounds& box = cullBoundsWS[cellId2MortonId[c]];
            if (CullingUtility::TestPlanesAABB(viewFrustum, box)) {
                steps.Apply(c, box);
            }
        }
        return;
    }
    bool inside = false;
    bool outside = false;
    // One test can settle a whole subtree: outside drops it, inside accepts each of its cells
    // without testing their boxes, and a box that crosses the frustum's border sends the walk on
    // to the children.
    CullingUtility::TestPlanesAABB(viewFrustum, bounds.boundingBox, inside, outside);
    if (outside) {
        return;
    }
    if (inside) {
        for (int32_t m = first; m < end; ++m) {
            const uint16_t c = mortonId2CellId[m];
            steps.Apply(c, cullBoundsWS[cellId2MortonId[c]]);
        }
        return;
    }
    // Node 2 has children 9 to 12. The index is formed in 64 bits so that it cannot overflow
    // before it is compared with the array's length.
    const int64_t child = int64_t{node} * 4 + 1;
    for (int64_t k = child; k < child + 4 && k < parentBoundsWS.Length(); ++k) {
        Visit(static_cast<int32_t>(k), steps);
    }
}

void TerrainLayerCombine::Execute() const {
    TerrainLayerCell* cells = visibleCells.GetUnsafePtr();
    int32_t s = 0;
    for (int32_t level = 0; level <= TerrainConst::MaxLODLevel && s < kBlock; ++level) {
        // Cut to the room left in block 0, so the destination ends before block 1 and never
        // overlaps the source, as memcpy requires. With counts 3, 0 and 2, the two cells of level
        // 2 move from 12288 to slots 3 and 4.
        const int32_t n = std::min(BlockCount(instanceCounts[level]), kBlock - s);
        if (n > 0) {
            engine::CheckSubRange(int64_t{level + 1} * kBlock, n, visibleCells.Length());
            std::memcpy(cells + s, cells + (level + 1) * kBlock, sizeof(TerrainLayerCell) * n);
        }
        s += n;
    }
}

void TerrainLayerSort::Execute() const {
    const int32_t count = BlockCount(visibleCellCount[0]);
    const SortContainer<TerrainLayerCell> view =
        PinnedExtension::AsSortContainer(visibleCells.GetSubArray(0, count));
    // The last argument is the index of the final entry, so an empty list passes -1.
    PinnedExtension::QuickSort(view, 0, count - 1);
}

void TerrainLayerFilter::Execute() const {
    const int32_t R = patchLodRowCount;
    int64_t total = 0;
    for (int32_t level = 0; level <= TerrainConst::MaxLODLevel; ++level) {
        // Summed in 64 bits; with valid counts the clamped total equals the number of cells
        // Combine packed.
        total += instanceCounts[level];
    }
    const int32_t count = BlockCount(total);
    if (count > 0) {
        CheckGridSize(R, "patchLodRowCount");
    }
    for (int32_t i = 0; i < count; ++i) {
        TerrainLayerCell cell = visibleCells[i];
        // Signed, in 64 bits so that no row count can overflow the neighbour arithmetic.
        const int64_t c = cell.index();
        const int64_t r = R;
        const int64_t row = c / r;
        const int64_t column = c % r;
        // At the grid's edge a cell is its own neighbour, so no seam appears there. With R = 8,
        // cell 15 is row 1, column 7: up is 15 itself, down 14, left 7 and right 23.
        const auto up = static_cast<int32_t>(row * r + std::min(column + 1, r - 1));
        const auto down = static_cast<int32_t>(row * r + std::max<int64_t>(column - 1, 0));
        const auto left = static_cast<int32_t>(std::max<int64_t>(row - 1, 0) * r + column);
        const auto right = static_cast<int32_t>(std::min(row + 1, r - 1) * r + column);
        // Neighbour levels come from cellLods rather than the visible list, so a neighbour out of
        // view also supplies a value.
        cell.set_neighborUpLod(cellLods[up] & 7u);
        cell.set_neighborDownLod(cellLods[down] & 7u);
        cell.set_neighborLeftLod(cellLods[left] & 7u);
        cell.set_neighborRightLod(cellLods[right] & 7u);
        visibleCells[i] = cell;
    }
}

void TerrainLayerBufferUpdateV2::Execute() const {
    const int32_t count = updateBufferIndices.Length();
    const TerrainLayerCell* queued = updateBufferIndices.GetUnsafeReadOnlyPtr();
    for (int32_t i = 0; i < count; ++i) {
        const TerrainLayerCell w = queued[i];
        // Reverses the level and keeps the word's other bits: with maxLodLevel 4, lod 1 is stored
        // as 3. If a cell is queued twice, the later word wins.
        perPatchArray[static_cast<int32_t>(w.index())] =
            (w.info & ~7u) | ((maxLodLevel - w.lod()) & 7u);
    }
    // The method is const, so clearing goes through a local copy of the list handle. It has to
    // follow the loop, which reads the entries through the list's own pointer.
    engine::NativeList<TerrainLayerCell> list = updateBufferIndices;
    list.Clear();
}

}  // namespace KVRS::Rendering

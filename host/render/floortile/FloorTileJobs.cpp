/*
 * Turns cell and brick numbers into world boxes, grades the bricks against the view frustum and
 * appends the surviving cells, layer by layer, to a compact visible list. Cell words must exist
 * before their boxes are built, and the cell boxes and brick states must be complete before the
 * culling job reads them. A brick covers 16 x 16 cells, so a culled or fully inside brick settles
 * its cells without testing their boxes. Each job writes only the slot of its own index, except
 * culling, whose indices share the counts through atomic increments.
 */
#include "host/render/floortile/FloorTileJobs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "host/render/BoundsExtensions.h"
#include "host/render/floortile/FloorTileTexts.h"
#include "platform/core/Errors.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {
namespace {

constexpr int32_t kMaxLayers = 32;  // the layer mask's bits

// The float truncated toward zero, NaN as 0, saturated at the int64 range.
int64_t Truncate(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    // Casting a float outside the int64 range is undefined, so both limits sit a little inside
    // 2^63 (about 9.22e18) and saturate before the cast is reached.
    if (v >= 9.2e18f) {
        return std::numeric_limits<int64_t>::max();
    }
    if (v <= -9.2e18f) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(v);
}

// The test runs on the truncated value, so 8.7 gives 8 per row, while 0.9 and NaN both give 0 and
// throw. The field argument only names the setting in the message.
int64_t RowCount(float y, const char* field) {
    const int64_t n = Truncate(y);
    if (n < 1) {
        throw engine::ArgumentError(engine::FillPlaceholders(
            floortile_texts::kBadRowCount, {std::string(field), std::to_string(n)}));
    }
    return n;
}

// RowCount has already refused values below 1, so only the upper end needs clamping before the
// narrowing cast.
uint32_t UnsignedRowCount(float y, const char* field) {
    return static_cast<uint32_t>(
        std::min<int64_t>(RowCount(y, field), std::numeric_limits<uint32_t>::max()));
}

int32_t SignedRowCount(float y, const char* field) {
    return static_cast<int32_t>(
        std::min<int64_t>(RowCount(y, field), std::numeric_limits<int32_t>::max()));
}

// An index computed in 64 bits; one past the int32 range stays out of range for the indexer.
int32_t Slot(int64_t index) {
    return static_cast<int32_t>(std::min<int64_t>(index, std::numeric_limits<int32_t>::max()));
}

// The flat box from (minX, minZ) to (maxX, maxZ) at height 0, in world space, with the
// world-space height band of boundingBoxY when its switch is on.
FrustumBounds WorldBox(float minX, float maxX, float minZ, float maxZ,
                       const glm::vec3& boundingBoxY, const glm::mat4& object2World) {
    const glm::vec3 min(minX, 0.0f, minZ);
    const glm::vec3 max(maxX, 0.0f, maxZ);
    const FrustumBounds local(min + (max - min) * 0.5f, (max - min) * 0.5f);
    FrustumBounds world = BoundsExtensions::CalculateWorldBound(local, object2World);
    // Applied after the transform because the band is given in world space; x and z keep their
    // transformed values.
    if (boundingBoxY.z > 0.0f) {
        world.center.y = boundingBoxY.x;
        world.extents.y = boundingBoxY.y;
    }
    return world;
}

}  // namespace

void FloorTileCellInitJob::Execute(int32_t index) const {
    if (index >= floorTileCells.Length()) {
        return;
    }
    floorTileCells[index] = FloorTileCell::Fresh(static_cast<uint32_t>(index));
}

FrustumBounds FloorTileBuildCellBounds::CreateBounds(uint32_t patchId,
                                                     const glm::vec4& resolutionAndSize,
                                                     const glm::vec3& boundingBoxY,
                                                     const glm::mat4& object2World) {
    const uint32_t n = UnsignedRowCount(resolutionAndSize.y, "resolutionAndSize.y");
    // With 8 cells per row and a cell size of 2 x 2, patchId 10 is row 1, column 2, so its box
    // runs from x 2 to 4 and from z 4 to 6.
    const uint32_t row = patchId / n;
    const uint32_t column = patchId % n;
    const float sx = resolutionAndSize.z;
    const float sz = resolutionAndSize.w;
    const float x0 = sx * static_cast<float>(row);
    const float z0 = sz * static_cast<float>(column);
    return WorldBox(x0, x0 + sx, z0, z0 + sz, boundingBoxY, object2World);
}

void FloorTileBuildCellBounds::Execute(int32_t index) const {
    if (index >= bounds.Length()) {
        return;
    }
    // Boxes are stored by list position, not by cell id: in a sorted list position i may hold
    // another id, and the culling job looks up the box by that same position.
    bounds[index] =
        CreateBounds(floorTileCells[index].index(), resolutionAndSize, boundingBoxY, object2World);
}

void FloorTileBuildBrickBounds::Execute(int32_t index) const {
    if (index >= bounds.Length()) {
        return;
    }
    const int32_t n = SignedRowCount(resolutionAndSize.y, "resolutionAndSize.y");
    const int32_t row = index / n;
    const int32_t column = index % n;
    const float sx = resolutionAndSize.z;
    const float sz = resolutionAndSize.w;
    const float x0 = sx * static_cast<float>(row);
    const float z0 = sz * static_cast<float>(column);
    // A NaN limit compares false both ways and leaves its side.
    const auto low = [](float v, float limit) { return limit > v ? limit : v; };
    const auto high = [](float v, float limit) { return limit < v ? limit : v; };
    // With 4 bricks per row of size 16 x 16, brick 5 is row 1, column 1 and spans x 16 to 32; a
    // max x of 20 cuts that to 16 to 20.
    bounds[index] = WorldBox(low(x0, minMaxPos.x), high(x0 + sx, minMaxPos.z),
                             low(z0, minMaxPos.y), high(z0 + sz, minMaxPos.w), boundingBoxY,
                             object2World);
}

void FloorTileBrickFitterJob::Execute(int32_t index) const {
    if (index >= floorTileBricksVisible.Length()) {
        return;
    }
    if (!floorTileBricksVisible[index]) {
        floorTileBricksState[index] = kBrickCulled;
        return;
    }
    bool inside = false;
    bool outside = false;
    CullingUtility::TestPlanesAABB(viewFrustum, floorTileBricksBounds[index], inside, outside);
    floorTileBricksState[index] = inside ? kBrickInside : (outside ? kBrickCulled : kBrickIntersects);
}

void FloorTileCellCullingJob::Execute(int32_t index) const {
    if (index >= maxCellCount) {
        return;
    }
    // Shifting a 32-bit value by 32 or more is undefined, so the count is checked before the layer
    // mask is built.
    if (layerCount > kMaxLayers) {
        throw engine::ArgumentError(
            engine::FillPlaceholders(floortile_texts::kTooManyLayers, {std::to_string(layerCount)}));
    }
    const uint32_t id = floorTileCells[index].info >> 16;
    const uint32_t n = UnsignedRowCount(cellResolutionAndSize.y, "cellResolutionAndSize.y");
    const uint32_t row = id / n;
    const uint32_t column = id % n;
    const int64_t m = SignedRowCount(brickResolutionAndSize.y, "brickResolutionAndSize.y");
    // Shifting by 4 divides by the 16 cells of a brick side. With 64 cells and 4 bricks per row,
    // id 1100 is row 17, column 12, which lies in brick row 1, column 0, so state slot 4 is read.
    const uint8_t state = floorTileBricksState[Slot(m * (row >> 4) + (column >> 4))];
    if (state == kBrickCulled) {
        return;
    }
    // The filled layers are gathered before the box test, so a cell with none skips it and the
    // others are tested at most once, however many layers they have.
    uint32_t layers = 0;
    for (int32_t l = 0; l < layerCount; ++l) {
        if (floorTileCells[Slot(int64_t{l} * maxCellCount + index)].layer() != 255u) {
            layers |= 1u << l;
        }
    }
    if (layers == 0) {
        return;
    }
    if (state == kBrickIntersects &&
        !CullingUtility::TestPlanesAABB(viewFrustum, floorTileCellsBounds[index])) {
        return;
    }
    for (int32_t l = 0; l < layerCount; ++l) {
        if ((layers >> l & 1u) == 0) {
            continue;
        }
        // The increment yields the new count, so subtracting 1 gives this append its own slot in
        // the layer's block even when indices run in parallel; from a zeroed count the first
        // append takes slot 0. The 64-bit type keeps the subtraction from overflowing at the
        // lowest count.
        const int64_t slot = int64_t{engine::AtomicIncrement(instanceCounts[l])} - 1;
        if (slot < 0 || slot >= maxCellCount) {
            continue;  // stale counts: counted, not written
        }
        const int64_t block = int64_t{l} * maxCellCount;
        floorTileVisibleCells[Slot(block + slot)] = floorTileCells[Slot(block + index)];
    }
}

}  // namespace KVRS::Rendering

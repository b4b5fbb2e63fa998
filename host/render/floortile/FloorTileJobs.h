// The floor-tile kernels: fresh cell words, the world boxes of cells and of 16 x 16-cell bricks,
// the brick fitter against the view frustum and the cell culling pass that appends each cell's
// filled layers to the layer blocks of the visible-cell list.
//
// Cell list layout: layerCount blocks of maxCellCount words, block l holding layer l; position i
// of every block describes one cell id. The visible list has the same blocks and instanceCounts
// one signed count per layer, which the scheduler zeroes before each culling pass. An append
// whose slot falls outside its block (a count left from an earlier pass) is counted but not
// written, so nothing lands past the list and the count shows the overflow.
//
// Per-index jobs act on indices below their stated bound. Cells or bricks per row below 1 after
// the settings' y is converted (NaN as 0), and a layerCount above 32, raise engine::ArgumentError,
// which JobHandle::Complete re-raises.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/render/CullingUtility.h"
#include "host/render/FrustumBounds.h"
#include "host/render/bytebool.h"
#include "host/render/floortile/FloorTileCell.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

// Settings vectors: x not read, y cells (or bricks) per row, z size along x, w size along z.
// boundingBoxY: x world centre height, y world half height, z > 0 switches them on.

// Index i < length of floorTileCells: the fresh word (i << 16) | 0xFFFF.
struct FloorTileCellInitJob {
    engine::NativeArray<FloorTileCell> floorTileCells;

    void Execute(int32_t index) const;
};

// Index i < length of bounds: the world box of the cell floorTileCells[i].index.
struct FloorTileBuildCellBounds {
    engine::NativeArray<FloorTileCell> floorTileCells;
    glm::mat4 object2World{1.0f};
    glm::vec3 boundingBoxY{0.0f};
    glm::vec4 resolutionAndSize{0.0f};
    engine::NativeArray<FrustumBounds> bounds;

    void Execute(int32_t index) const;

    // The flat object-space box of cell patchId (rows along x, columns along z) in world space;
    // cells per row are resolutionAndSize.y as an unsigned integer.
    static FrustumBounds CreateBounds(uint32_t patchId, const glm::vec4& resolutionAndSize,
                                      const glm::vec3& boundingBoxY,
                                      const glm::mat4& object2World);
};

// Index i < length of bounds: the world box of brick i, clipped in object space to minMaxPos
// (min x, min z, max x, max z; a NaN limit leaves its side). Bricks per row are
// resolutionAndSize.y as a signed integer.
struct FloorTileBuildBrickBounds {
    glm::mat4 object2World{1.0f};
    glm::vec3 boundingBoxY{0.0f};
    glm::vec4 resolutionAndSize{0.0f};
    glm::vec4 minMaxPos{0.0f};
    engine::NativeArray<FrustumBounds> bounds;

    void Execute(int32_t index) const;
};

// Index i < length of floorTileBricksVisible: 2 for an invisible brick, else 1 inside the
// frustum, 2 outside, 0 across it.
struct FloorTileBrickFitterJob {
    engine::NativeArray<uint8_t> floorTileBricksState;
    engine::NativeArray<FrustumBounds> floorTileBricksBounds;
    engine::NativeArray<bytebool> floorTileBricksVisible;
    CullingUtility::Frustum viewFrustum;

    void Execute(int32_t index) const;
};

// Index i < maxCellCount: appends the filled layers of the cell at position i, untested in a
// brick of state 1, after its own box test in one of state 0, not at all in one of state 2.
struct FloorTileCellCullingJob {
    engine::NativeArray<FloorTileCell> floorTileCells;
    engine::NativeArray<FrustumBounds> floorTileCellsBounds;
    engine::NativeArray<uint8_t> floorTileBricksState;
    CullingUtility::Frustum viewFrustum;
    glm::vec4 cellResolutionAndSize{0.0f};
    glm::vec4 brickResolutionAndSize{0.0f};
    int32_t layerCount = 0;
    int32_t maxCellCount = 0;
    engine::NativeArray<FloorTileCell> floorTileVisibleCells;
    engine::NativeArray<int32_t> instanceCounts;

    void Execute(int32_t index) const;
};

}  // namespace KVRS::Rendering

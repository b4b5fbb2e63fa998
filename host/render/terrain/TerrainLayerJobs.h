// The jobs of the terrain patch grid: the Morton order of the cells, the cell and quadtree node
// boxes, the level of every visible cell (flat per Morton position, or one walk of the quadtree),
// and the gathering, sorting and neighbour filtering of the visible-cell list.
//
// The list holds six blocks of TerrainConst::MaxCellCount cells: block L + 1 collects level L
// through instanceCounts[L], block 0 receives the gathered cells. The scheduler zeroes the counts
// before each level pass; a count left over from an earlier pass only makes the appends beyond a
// block's end drop out (the count still counts them), so nothing is written outside its block.
//
// Per-index jobs act on indices below the length of their first array (the Morton jobs on exactly
// the cells they are run over); single jobs run once. A grid size of 0 that divides an index
// raises engine::ArgumentError, which JobHandle::Complete re-raises.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/render/CullingUtility.h"
#include "host/render/FrustumBounds.h"
#include "host/render/NativeTexture.h"
#include "host/render/terrain/TerrainConst.h"
#include "host/render/terrain/TerrainLayerCell.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeList.h"

namespace KVRS::Rendering {

// Formats shared with the hot-update half: the visible list of six blocks of cell words, five
// signed level counts, and one (first node, side) pair of signed 32-bit integers per tree level.
inline constexpr int32_t kTerrainVisibleListLength =
    (1 + TerrainConst::MaxBatchCount) * TerrainConst::MaxCellCount;
static_assert(kTerrainVisibleListLength == 24576);
static_assert(sizeof(glm::ivec2) == 8 && alignof(glm::ivec2) == 4);

// Cell id c: mortonId2CellId[c] = c and its code morton2D(c / height, c % height).
struct TerrainLayerRegisterMortonCode {
    engine::NativeArray<uint16_t> mortonId2CellId;
    engine::NativeArray<uint32_t> mortonCodes;
    uint32_t height = 0;  // cells per row

    void Execute(int32_t index) const;
};

// Morton position m: cellId2MortonId[mortonId2CellId[m]] = m.
struct TerrainLayerSetMapping {
    engine::NativeArray<uint16_t> cellId2MortonId;
    engine::NativeArray<uint16_t> mortonId2CellId;

    void Execute(int32_t index) const;
};

// Morton position m: the object-space box of its cell, the height range from the ceil(P) x ceil(P)
// texels from (floor(P row), floor(P column)) that lie inside the texture.
struct TerrainLayerBuildBoundsOS {
    engine::NativeArray<FrustumBounds> cullBoundsOS;
    int32_t terrainPatchResolution = 0;      // R, cells per row
    float terrainPerPatchResolution = 0.0f;  // P, texels per cell
    glm::vec3 terrainSize{0.0f};
    glm::vec3 boundsScale{0.0f};
    NativeTexture terrain_PackTexture;
    glm::vec4 terrain_PackTexture_TexelSize{0.0f};  // z, w: width and height in texels
    engine::NativeArray<uint16_t> mortonId2CellId;

    void Execute(int32_t index) const;

    // h = r + g / 255, with 1 / 255 written as 0.003921569.
    static float DecodeFloatRG(const glm::vec2& rg);
    // Lowest and highest height of the n x n texels from `start` inside the texture; with none
    // inside, (3.4028235e38, -3.4028235e38).
    void GetMinMaxHeight(const glm::ivec2& start, int32_t n, float& min, float& max) const;
};

struct TerrainLayerBuildBoundsWS {
    engine::NativeArray<FrustumBounds> cullBoundsOS;
    engine::NativeArray<FrustumBounds> cullBoundsWS;
    glm::mat4 terrain_ObjectToWorld{1.0f};

    void Execute(int32_t index) const;
};

// Forms the view of one tree level of cullBoundsOS and writes nothing: the object-space node
// array is built by the hot-update half.
struct TerrainLayerBuildParentBoundsOS {
    engine::NativeArray<FrustumBounds> cullBoundsOS;
    engine::NativeArray<TerrainLayerCellBounds> parentBoundsOS;
    engine::NativeArray<uint16_t> mortonId2CellId;
    engine::NativeArray<glm::ivec2> levelOffset;  // per tree level: first node, side
    int32_t level = 0;

    void Execute() const;
};

// Node i: a copy with its box moved to world space.
struct TerrainLayerBuildParentBoundsWS {
    engine::NativeArray<TerrainLayerCellBounds> cullBoundsOS;
    engine::NativeArray<TerrainLayerCellBounds> cullBoundsWS;
    glm::mat4 terrain_ObjectToWorld{1.0f};

    void Execute(int32_t index) const;
};

// The level of a visible cell from the squared distance of its world box's centre to the
// camera, and its append to the level's block.
struct TerrainLayerLevelSteps {
    engine::NativeArray<uint8_t> cellLods;               // by cell id
    engine::NativeArray<TerrainLayerCell> visibleCells;  // six blocks
    engine::NativeArray<int32_t> instanceCounts;         // five counts
    int32_t startLevel = 0;
    glm::vec4 relativeDistance2{0.0f};
    glm::vec3 cameraPos{0.0f};

    // startLevel plus the thresholds below d2, clamped to 0 .. MaxLODLevel.
    int32_t Level(const glm::vec3& center) const;
    void Apply(uint32_t cellId, const FrustumBounds& worldBox) const;
};

// Morton position m: the level steps for its cell when its world box passes the frustum.
struct TerrainLayerLodUpdate {
    engine::NativeArray<FrustumBounds> cullBoundsWS;
    CullingUtility::Frustum viewFrustum;
    engine::NativeArray<uint16_t> mortonId2CellId;
    engine::NativeArray<uint8_t> cellLods;
    engine::NativeArray<TerrainLayerCell> visibleCells;
    engine::NativeArray<int32_t> instanceCounts;
    int32_t startLevel = 0;
    glm::vec4 relativeDistance2{0.0f};
    glm::vec3 cameraPos{0.0f};

    void Execute(int32_t index) const;
};

// The same levels through the quadtree from node 0: an invisible node stops, a leaf tests its
// cells, a node wholly inside takes its run untested, one outside stops, the rest descend.
struct TerrainLayerLodUpdate2 {
    engine::NativeArray<TerrainLayerCellBounds> parentBoundsWS;
    engine::NativeArray<FrustumBounds> cullBoundsWS;
    CullingUtility::Frustum viewFrustum;
    engine::NativeArray<uint16_t> mortonId2CellId;
    engine::NativeArray<uint16_t> cellId2MortonId;
    engine::NativeArray<uint8_t> cellLods;
    engine::NativeArray<TerrainLayerCell> visibleCells;
    engine::NativeArray<int32_t> instanceCounts;
    int32_t startLevel = 0;
    glm::vec4 relativeDistance2{0.0f};
    glm::vec3 cameraPos{0.0f};

    void Execute() const;

private:
    void Visit(int32_t node, const TerrainLayerLevelSteps& steps) const;
};

// Copies the level blocks into block 0, level 0 first; each count taken as at most one block,
// stopping when block 0 is full.
struct TerrainLayerCombine {
    engine::NativeArray<TerrainLayerCell> visibleCells;
    engine::NativeArray<int32_t> instanceCounts;

    void Execute() const;
};

// Orders the first visibleCellCount[0] entries of block 0 (at most one block) by level.
struct TerrainLayerSort {
    engine::NativeArray<TerrainLayerCell> visibleCells;
    engine::NativeArray<int32_t> instanceCounts;
    engine::NativeArray<int32_t> visibleCellCount;

    void Execute() const;
};

// Each gathered cell of block 0 (the five counts summed, at most one block) takes the levels of
// its four neighbours into bits 3-14; at the border a neighbour falls back to the cell itself.
struct TerrainLayerFilter {
    engine::NativeArray<TerrainLayerCell> visibleCells;
    engine::NativeArray<uint8_t> cellLods;
    engine::NativeArray<int32_t> instanceCounts;
    int32_t patchLodRowCount = 0;  // R; divided with the sign, unlike the Morton jobs

    void Execute() const;
};

// Stores each queued cell at its id with its level turned into maxLodLevel - lod, then clears
// the queue.
struct TerrainLayerBufferUpdateV2 {
    engine::NativeList<TerrainLayerCell> updateBufferIndices;
    engine::NativeArray<uint32_t> perPatchArray;
    uint32_t maxLodLevel = 0;

    void Execute() const;
};

}  // namespace KVRS::Rendering

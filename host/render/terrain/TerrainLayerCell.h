// The terrain cell word and the quadtree node record, both shared with the pipeline's hot-update
// half and its shaders. Cell word bits: 0-2 lod, 3-5 up (column + 1), 6-8 down (column - 1),
// 9-11 left (row - 1), 12-14 right (row + 1), 15 visible, 16-31 cell id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/render/FrustumBounds.h"
#include "host/render/bytebool.h"

namespace KVRS::Rendering {

struct TerrainLayerCell {
    uint32_t info = 0;

    TerrainLayerCell() = default;
    TerrainLayerCell(uint32_t word) : info(word) {}
    operator uint32_t() const { return info; }

    uint32_t lod() const { return Get(0, 3); }
    void set_lod(uint32_t v) { Set(0, 3, v); }
    uint32_t neighborUpLod() const { return Get(3, 3); }
    void set_neighborUpLod(uint32_t v) { Set(3, 3, v); }
    uint32_t neighborDownLod() const { return Get(6, 3); }
    void set_neighborDownLod(uint32_t v) { Set(6, 3, v); }
    uint32_t neighborLeftLod() const { return Get(9, 3); }
    void set_neighborLeftLod(uint32_t v) { Set(9, 3, v); }
    uint32_t neighborRightLod() const { return Get(12, 3); }
    void set_neighborRightLod(uint32_t v) { Set(12, 3, v); }
    uint32_t visible() const { return Get(15, 1); }
    void set_visible(uint32_t v) { Set(15, 1, v); }
    uint32_t index() const { return Get(16, 16); }
    void set_index(uint32_t v) { Set(16, 16, v); }

    // By level alone: cells of one level compare equal whatever their other bits.
    int32_t CompareTo(const TerrainLayerCell& other) const {
        const uint32_t a = lod();
        const uint32_t b = other.lod();
        return a < b ? -1 : (a > b ? 1 : 0);
    }

private:
    uint32_t Get(uint32_t shift, uint32_t width) const { return (info >> shift) & Mask(width); }
    void Set(uint32_t shift, uint32_t width, uint32_t v) {
        info = (info & ~(Mask(width) << shift)) | ((v & Mask(width)) << shift);
    }
    static constexpr uint32_t Mask(uint32_t width) {
        return width >= 32 ? ~0u : (1u << width) - 1u;
    }
};

static_assert(std::is_standard_layout_v<TerrainLayerCell> && sizeof(TerrainLayerCell) == 4);

// One node of the complete quadtree over the Morton-ordered cells (breadth first: the children
// of node k are 4k + 1 .. 4k + 4): the run of Morton positions it covers and its box.
struct TerrainLayerCellBounds {
    uint16_t startId = 0;      // first Morton position covered
    uint16_t resolution2 = 0;  // cells covered: the node's side squared
    bytebool visible;
    bytebool isLeave;  // a leaf: its cells are tested one by one
    FrustumBounds boundingBox;
};

static_assert(std::is_standard_layout_v<TerrainLayerCellBounds>);
static_assert(offsetof(TerrainLayerCellBounds, startId) == 0);
static_assert(offsetof(TerrainLayerCellBounds, resolution2) == 2);
static_assert(offsetof(TerrainLayerCellBounds, visible) == 4);
static_assert(offsetof(TerrainLayerCellBounds, isLeave) == 5);
static_assert(offsetof(TerrainLayerCellBounds, boundingBox) == 8);
static_assert(sizeof(TerrainLayerCellBounds) == 32);
static_assert(sizeof(FrustumBounds) == 24);

}  // namespace KVRS::Rendering

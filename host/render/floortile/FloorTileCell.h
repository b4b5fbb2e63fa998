// The floor-tile cell word and the records shared with the pipeline's hot-update half. Cell word
// bits: 0-7 layer (255: nothing in this layer), 8-15 mask, 16-31 cell id (row x cells per row +
// column). A fresh word is (id << 16) | 0xFFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/render/bytebool.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

struct FloorTileCell {
    uint32_t info = 0;

    FloorTileCell() = default;
    FloorTileCell(uint32_t word) : info(word) {}
    operator uint32_t() const { return info; }

    static constexpr uint32_t Fresh(uint32_t id) { return id << 16 | 0xFFFFu; }

    uint32_t layer() const { return info & 0xFFu; }
    void set_layer(uint32_t v) { info = (info & ~0xFFu) | (v & 0xFFu); }
    uint32_t mask() const { return info >> 8 & 0xFFu; }
    void set_mask(uint32_t v) { info = (info & ~0xFF00u) | (v & 0xFFu) << 8; }
    uint32_t index() const { return info >> 16; }
    void set_index(uint32_t v) { info = (info & 0xFFFFu) | (v & 0xFFFFu) << 16; }
};

static_assert(std::is_standard_layout_v<FloorTileCell> && sizeof(FloorTileCell) == 4);

// Brick states of the fitter.
inline constexpr uint8_t kBrickIntersects = 0;
inline constexpr uint8_t kBrickInside = 1;
inline constexpr uint8_t kBrickCulled = 2;

struct FloorBrick {
    uint16_t brickId = 0;
    bytebool visible;
    uint8_t state = 0;  // a brick state
};

static_assert(std::is_standard_layout_v<FloorBrick> && sizeof(FloorBrick) == 4);
static_assert(offsetof(FloorBrick, visible) == 2 && offsetof(FloorBrick, state) == 3);

struct FloorChunk {
    int32_t chunkId = 0;
    engine::NativeArray<FloorTileCell> cells;
};

// Orders cells by morton2D(index / height, index % height), the codes compared as unsigned;
// Compare returns -1, 0 or 1. A height below 1 raises engine::ArgumentError.
struct FloorTileCellComparer {
    int32_t height = 1;  // cells per row

    int32_t Compare(FloorTileCell x, FloorTileCell y) const;
};

}  // namespace KVRS::Rendering

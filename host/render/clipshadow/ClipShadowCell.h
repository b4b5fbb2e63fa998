// The words the hot-update pipeline and the level job share: one cell's 32-bit word (level,
// physical slot, quadtree node, load state), the pair of words of one cell (shown and wanted),
// and the 12-byte queue entry of a cell whose loaded level no longer fits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/render/clipshadow/StreamingShadowMapConst.h"

namespace KVRS::Rendering {

// Bits 0-2 lod, 3-10 physicIndex, 11-19 rawIndex, 20-21 state; bits 22-31 belong to nobody and
// every setter keeps them.
struct ClipShadowCell {
    uint32_t info = 0;

    static constexpr uint32_t kLodShift = 0, kLodMask = 0x7u;
    static constexpr uint32_t kPhysicIndexShift = 3, kPhysicIndexMask = 0xFFu;
    static constexpr uint32_t kRawIndexShift = 11, kRawIndexMask = 0x1FFu;
    static constexpr uint32_t kStateShift = 20, kStateMask = 0x3u;

    constexpr ClipShadowCell() = default;
    constexpr ClipShadowCell(uint32_t word) : info(word) {}  // NOLINT: the word converts both ways
    constexpr operator uint32_t() const { return info; }

    constexpr uint32_t lod() const { return Get(kLodShift, kLodMask); }
    constexpr void set_lod(uint32_t v) { Set(kLodShift, kLodMask, v); }
    constexpr uint32_t physicIndex() const { return Get(kPhysicIndexShift, kPhysicIndexMask); }
    constexpr void set_physicIndex(uint32_t v) { Set(kPhysicIndexShift, kPhysicIndexMask, v); }
    constexpr uint32_t rawIndex() const { return Get(kRawIndexShift, kRawIndexMask); }
    constexpr void set_rawIndex(uint32_t v) { Set(kRawIndexShift, kRawIndexMask, v); }
    constexpr CellLoadState state() const {
        return static_cast<CellLoadState>(Get(kStateShift, kStateMask));
    }
    constexpr void set_state(CellLoadState v) {
        Set(kStateShift, kStateMask, static_cast<uint32_t>(v));
    }

private:
    constexpr uint32_t Get(uint32_t shift, uint32_t mask) const { return (info >> shift) & mask; }
    constexpr void Set(uint32_t shift, uint32_t mask, uint32_t v) {
        info = (info & ~(mask << shift)) | ((v & mask) << shift);
    }
};

// One cell: what it shows now and what it wants (the level job writes the wanted lod and node).
struct ClipShadowCellInfo {
    ClipShadowCell currentInfo;
    ClipShadowCell preLoadingInfo;

    int32_t currentLod() const { return static_cast<int32_t>(currentInfo.lod()); }
    int32_t currentPhysicIndex() const { return static_cast<int32_t>(currentInfo.physicIndex()); }
    int32_t currentRawIndex() const { return static_cast<int32_t>(currentInfo.rawIndex()); }
    int32_t currentState() const { return static_cast<int32_t>(currentInfo.state()); }
    int32_t preLoadingLod() const { return static_cast<int32_t>(preLoadingInfo.lod()); }
    int32_t preLoadingRawIndex() const { return static_cast<int32_t>(preLoadingInfo.rawIndex()); }

    // The setters take the value's low bits, as the word's own setters do.
    void set_currentLod(int32_t v) { currentInfo.set_lod(static_cast<uint32_t>(v)); }
    void set_currentPhysicIndex(int32_t v) {
        currentInfo.set_physicIndex(static_cast<uint32_t>(v));
    }
    void set_currentRawIndex(int32_t v) { currentInfo.set_rawIndex(static_cast<uint32_t>(v)); }
    void set_currentState(int32_t v) {
        currentInfo.set_state(
            static_cast<CellLoadState>(static_cast<uint32_t>(v) & ClipShadowCell::kStateMask));
    }
    void set_preLoadingLod(int32_t v) { preLoadingInfo.set_lod(static_cast<uint32_t>(v)); }
    void set_preLoadingRawIndex(int32_t v) {
        preLoadingInfo.set_rawIndex(static_cast<uint32_t>(v));
    }
};

// A queued cell: its current word with the new state, its distance to the camera in cells and
// its index.
struct ClipShadowCellUpdateInfo {
    ClipShadowCell cell;
    float dis = 0.0f;
    int32_t index = 0;

    // UpSampling entries first (states ascending); within one state the farther cell first.
    int32_t CompareTo(const ClipShadowCellUpdateInfo& other) const;
};

static_assert(sizeof(ClipShadowCell) == 4);
static_assert(sizeof(ClipShadowCellInfo) == 8 && offsetof(ClipShadowCellInfo, preLoadingInfo) == 4);
static_assert(sizeof(ClipShadowCellUpdateInfo) == 12);
static_assert(offsetof(ClipShadowCellUpdateInfo, dis) == 4);
static_assert(offsetof(ClipShadowCellUpdateInfo, index) == 8);

}  // namespace KVRS::Rendering

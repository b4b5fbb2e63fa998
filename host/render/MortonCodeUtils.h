// Morton (Z-order) codes of the render runtime's cell grids and the comparers that order cell ids
// by them. 2D: bit 2k is bit k of x, bit 2k + 1 bit k of y (inputs below 65,536; larger ones give
// mixed codes, the high bits are not cleared). 3D: 10 bits per axis, x highest in each triple.
// A cell id c of a grid with `height` cells per row is coded as morton2D(c / height, c % height).
#pragma once

#include <cstdint>

#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

struct FloorTileCell;
struct FloorTileCellComparer;

class MortonCodeUtils {
public:
    static constexpr uint32_t expandBits2D(uint32_t v) {
        v = (v | v << 8) & 0x00FF00FFu;
        v = (v | v << 4) & 0x0F0F0F0Fu;
        v = (v | v << 2) & 0x33333333u;
        v = (v | v << 1) & 0x55555555u;
        return v;
    }
    static constexpr uint32_t morton2D(uint32_t x, uint32_t y) {
        return expandBits2D(x) | expandBits2D(y) << 1;
    }
    static constexpr uint32_t expandBits3D(uint32_t v) {
        v = (v * 0x00010001u) & 0xFF0000FFu;
        v = (v * 0x00000101u) & 0x0F00F00Fu;
        v = (v * 0x00000011u) & 0xC30C30C3u;
        v = (v * 0x00000005u) & 0x49249249u;
        return v;
    }
    // A point of the unit cube; each coordinate is clamped to 0..1023 after scaling by 1024
    // (NaN gives 0).
    static uint32_t morton3D(float x, float y, float z);

    // Order of 16-bit cell ids by the codes stored for them; Compare returns -1, 0 or 1,
    // comparing the codes as unsigned.
    struct MortonCodeComparer {
        engine::NativeArray<uint32_t> mortonCodes;

        int32_t Compare(uint16_t a, uint16_t b) const;
        bool operator()(uint16_t a, uint16_t b) const { return Compare(a, b) < 0; }
    };

    // Order of cell ids by the 2D code of (id / height, id % height). Compare returns -1, 0 or 1,
    // comparing the codes as unsigned; operator() is the matching less-than for std::sort.
    template <typename Id>
    struct HeightComparer {
        uint32_t height;

        // height must be at least 1; throws engine::ArgumentError otherwise.
        explicit HeightComparer(int32_t height_);
        int32_t Compare(Id a, Id b) const;
        bool operator()(Id a, Id b) const { return Compare(a, b) < 0; }
    };
    using UShortComparer = HeightComparer<uint16_t>;
    using ByteComparer = HeightComparer<uint8_t>;
    using UIntComparer = HeightComparer<uint32_t>;

    // The floor-tile cell list in Morton order (library host_render_floortile): positions
    // 0 .. maxCellCount - 1 get the fresh words of ids 0 .. maxCellCount - 1, sorted with the
    // comparer, then copied into blocks 1 .. layerCount - 1. On the calling thread.
    static void SortMorton2D(const engine::NativeArray<FloorTileCell>& target,
                             int32_t maxCellCount, int32_t layerCount,
                             const FloorTileCellComparer& comparer);
};

extern template struct MortonCodeUtils::HeightComparer<uint16_t>;
extern template struct MortonCodeUtils::HeightComparer<uint8_t>;
extern template struct MortonCodeUtils::HeightComparer<uint32_t>;

}  // namespace KVRS::Rendering

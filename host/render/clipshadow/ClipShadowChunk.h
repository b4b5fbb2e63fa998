// The chunk image of the streaming clip shadow map, little-endian throughout:
//   bytes 0 .. 2047   brick table: for brick b at 8 b, the signed 32-bit node offset n_b and
//                     block offset k_b;
//   n_b .. k_b - 1    node bytes of brick b: byte 0 the root reference, bytes 4 r + 1 .. 4 r + 4
//                     the four child references of interior node r;
//   k_b .. end - 1    block array of brick b (8-byte blocks), end = k_(b+1), or the image
//                     length for brick 255.
// A reference r to a region of s x s blocks: s = 1, block r; s > 1 and r >= 85, the whole region
// is block r - 85; otherwise interior node r, child c covering the quarter at
// (i0 + (c >> 1) s / 2, j0 + (c & 1) s / 2).
// The image is outside data: the checks here let a brick be decoded only when every byte it
// reads lies inside the image.
#pragma once

#include <cstdint>
#include <string>

#include "host/render/clipshadow/Block2X2.h"

namespace KVRS::Rendering {

// Where one brick's node bytes and block array lie in the image.
struct ClipShadowBrickRange {
    int32_t nodeOffset = 0;   // n_b
    int32_t blockOffset = 0;  // k_b
    int32_t blockCount = 0;   // whole blocks from k_b to the brick's end; a trailing part is unused
};

class ClipShadowChunk {
public:
    static constexpr int32_t kBrickTableBytes = 256 * 8;
    static constexpr int32_t kBlockBytes = 8;
    static constexpr int32_t kUniformReference = 85;  // at s > 1, references from here are uniform
    static constexpr int32_t kTexelCount = 512 * 512;

    enum class BrickLayout {
        Decode,  // range holds the brick's parts, all inside the image
        Empty,   // no node bytes (n_b = k_b, or n_b past k_b): the brick is not written
        Broken,  // an offset breaks the layout; error says which
    };

    // Reads and checks brick b's table entry (and the next one for b <= 254).
    static BrickLayout LocateBrick(const uint8_t* image, int32_t length, int32_t b,
                                   ClipShadowBrickRange& range, std::string& error);

    // Checks every reference the brick's tree reaches from its root: interior nodes with their
    // four child bytes inside the node bytes, block indices inside the block array.
    static bool CheckBrickTree(const uint8_t* nodes, int32_t nodeCount, int32_t blockCount,
                               std::string& error);

    static int32_t ReadInt32(const uint8_t* bytes) {
        return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                    uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
    }
    // Block `index` of a block array (any alignment).
    static Block2X2 ReadBlock(const uint8_t* blocks, int32_t index) {
        const uint8_t* p = blocks + static_cast<int64_t>(index) * kBlockBytes;
        return {ReadUInt16(p), ReadUInt16(p + 2), ReadUInt16(p + 4), ReadUInt16(p + 6)};
    }

private:
    static uint16_t ReadUInt16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
};

}  // namespace KVRS::Rendering

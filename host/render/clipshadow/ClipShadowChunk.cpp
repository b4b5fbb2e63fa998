// Layout and tree checks of one brick of a chunk image.
#include "host/render/clipshadow/ClipShadowChunk.h"

#include "host/render/clipshadow/ClipShadowTexts.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {

namespace {

namespace t = clipshadow_texts;

// Decides whether a brick can be decoded without reading outside the image. LocateBrick comes
// first and turns the brick table into a checked range; CheckBrickTree then walks the references
// in that range's node bytes down to their blocks. Each failure writes its reason to error and
// ends the check at once.
std::string Num(int64_t v) {
    return std::to_string(v);
}

// Depth is at most five (s = 16, 8, 4, 2, 1); a node referenced from several places is checked
// once per place, at most 341 references per brick.
bool CheckReference(const uint8_t* nodes, int32_t nodeCount, int32_t blockCount, int32_t r,
                    int32_t s, std::string& error) {
    if (s == 1 || r >= ClipShadowChunk::kUniformReference) {
        // The same byte means different blocks by size: 90 is block 90 at s = 1 but block 5 at any
        // larger s.
        const int32_t block = s == 1 ? r : r - ClipShadowChunk::kUniformReference;
        if (block >= blockCount) {
            error = engine::FillPlaceholders(t::kBlockPastArray, {Num(block), Num(blockCount)});
            return false;
        }
        return true;
    }
    // Node r's last child sits at byte 4 r + 4, so 4 r + 5 bytes must exist: 5 for node 0 and 341
    // for node 84, the highest interior node.
    const int32_t needed = 4 * r + 5;
    if (needed > nodeCount) {
        error =
            engine::FillPlaceholders(t::kNodePastNodeBytes, {Num(r), Num(needed), Num(nodeCount)});
        return false;
    }
    if (s == 2) {
        // Children of a node of size 2 are plain block indices.
        for (int32_t c = 0; c < 4; ++c) {
            // No 85 is subtracted here, even for child bytes of 85 and more, because the children
            // have size 1.
            if (nodes[4 * r + 1 + c] >= blockCount) {
                error = engine::FillPlaceholders(t::kBlockPastArray,
                                                 {Num(nodes[4 * r + 1 + c]), Num(blockCount)});
                return false;
            }
        }
        return true;
    }
    for (int32_t c = 0; c < 4; ++c) {
        // Halving s bounds the recursion, so even a node that names itself as its child ends at s
        // = 2.
        if (!CheckReference(nodes, nodeCount, blockCount, nodes[4 * r + 1 + c], s / 2, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

ClipShadowChunk::BrickLayout ClipShadowChunk::LocateBrick(const uint8_t* image, int32_t length,
                                                          int32_t b, ClipShadowBrickRange& range,
                                                          std::string& error) {
    // Entries are 8 bytes each, so brick 255 occupies bytes 2040 .. 2047; b must not be negative.
    const int64_t entry = int64_t{b} * 8;
    if (entry + 8 > length) {
        error = engine::FillPlaceholders(t::kEntryOutside, {Num(entry), Num(length)});
        return BrickLayout::Broken;
    }
    const int32_t n = ReadInt32(image + entry);
    const int32_t k = ReadInt32(image + entry + 4);
    // This test comes before the range checks, so an empty brick is accepted whatever its offsets
    // are, negative ones included.
    if (n >= k) {
        return BrickLayout::Empty;
    }
    int64_t end = length;
    if (b < 255) {
        const int64_t next = entry + 8;
        if (next + 8 > length) {
            error = engine::FillPlaceholders(t::kNextEntryOutside, {Num(next), Num(length)});
            return BrickLayout::Broken;
        }
        end = ReadInt32(image + next + 4);
    }
    // With n < k already known, this check and the next two establish 0 <= n < k <= end <= length,
    // which the later sub-arrays rely on.
    if (n < 0) {
        error = engine::FillPlaceholders(t::kNodeOffsetNegative, {Num(n)});
        return BrickLayout::Broken;
    }
    if (k > end) {
        error = engine::FillPlaceholders(t::kBlockOffsetPastEnd, {Num(k), Num(end)});
        return BrickLayout::Broken;
    }
    if (end > length) {
        error = engine::FillPlaceholders(t::kBlocksPastImage, {Num(end), Num(length)});
        return BrickLayout::Broken;
    }
    range.nodeOffset = n;
    range.blockOffset = k;
    // The division drops a partial block: 20 bytes give 2 blocks. A count of 0 is let through
    // here, but the tree check then rejects any reference.
    range.blockCount = static_cast<int32_t>((end - k) / kBlockBytes);
    return BrickLayout::Decode;
}

bool ClipShadowChunk::CheckBrickTree(const uint8_t* nodes, int32_t nodeCount, int32_t blockCount,
                                     std::string& error) {
    // The count test guards the read of the root byte; when it fails, error is left as it was.
    return nodeCount > 0 && CheckReference(nodes, nodeCount, blockCount, nodes[0], 16, error);
}

}  // namespace KVRS::Rendering

// Unpacking of chunk images into texels. Every brick is checked whole before its first write, so
// a damaged brick leaves its texels untouched and the decode itself reads no byte unchecked.
#include "host/render/clipshadow/UnpackPixelFromChunkJob.h"

#include <string>

#include "host/render/clipshadow/ClipShadowChunk.h"
#include "host/render/clipshadow/ClipShadowTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {

namespace {

// Each job index decodes one of the 256 bricks into its own 32 x 32 texel square, so bricks can
// run in parallel and in any order. Execute locates the brick, checks its tree, and only then
// hands it to the recursive decoder, which writes a block wherever a reference ends. The decoder
// works on plain pointers without bounds checks and relies entirely on those earlier steps. A
// broken brick is logged and skipped while the others continue.
constexpr int32_t kResolution = 512;
constexpr int32_t kBrickCount = 256;
// 256 bricks in batches of 32 make 8 batches.
constexpr int32_t kBatchSize = 32;

void LogBrick(int32_t b, const std::string& condition) {
    engine::Log::Error(engine::FillPlaceholders(clipshadow_texts::kBrickNotDecoded,
                                                {std::to_string(b), condition}));
}

// Writes block `block` over the region's s x s block positions: even texel rows take
// (leftDown, leftUp) pairs, odd rows (rightDown, rightUp).
void FillRegion(uint16_t* texels, int32_t x0, int32_t y0, int32_t s, const Block2X2& block) {
    // Each block position covers 2 x 2 texels, so s = 1 writes 4 texels and s = 16 fills the whole
    // brick with 1024. x0 counts rows of 512 texels and y0 the position within a row.
    for (int32_t i = 0; i < s; ++i) {
        uint16_t* even = texels + static_cast<int64_t>(x0 + 2 * i) * kResolution + y0;
        uint16_t* odd = even + kResolution;
        for (int32_t j = 0; j < s; ++j) {
            even[2 * j] = block.leftDown;
            even[2 * j + 1] = block.leftUp;
            odd[2 * j] = block.rightDown;
            odd[2 * j + 1] = block.rightUp;
        }
    }
}

// The recursion on plain pointers: `brick` points at the brick's corner texel.
void DecodeRegion(uint16_t* brick, const uint8_t* nodes, const uint8_t* blocks, int32_t r,
                  int32_t i0, int32_t j0, int32_t s) {
    if (s == 1 || r >= ClipShadowChunk::kUniformReference) {
        // This must split references exactly as the tree check does, or an index that passed there
        // could read another block here.
        const int32_t index = s == 1 ? r : r - ClipShadowChunk::kUniformReference;
        // i0, j0 and s count blocks; doubling the start turns it into texels, while FillRegion
        // scales s itself.
        FillRegion(brick, 2 * i0, 2 * j0, s, ClipShadowChunk::ReadBlock(blocks, index));
        return;
    }
    const int32_t half = s / 2;
    // Byte 0 is the root reference, so node r's four children begin one byte after 4 r.
    const uint8_t* children = nodes + 4 * r + 1;
    if (s == 2) {
        // The four children are single blocks: write them here, not through four more calls.
        for (int32_t c = 0; c < 4; ++c) {
            FillRegion(brick, 2 * (i0 + (c >> 1)), 2 * (j0 + (c & 1)), 1,
                       ClipShadowChunk::ReadBlock(blocks, children[c]));
        }
        return;
    }
    for (int32_t c = 0; c < 4; ++c) {
        // Bit 1 of c moves along the first axis and bit 0 along the second: from (0, 0) with half
        // = 8, child 2 starts at (8, 0) and child 1 at (0, 8).
        DecodeRegion(brick, nodes, blocks, children[c], i0 + (c >> 1) * half, j0 + (c & 1) * half,
                     half);
    }
}

}  // namespace

engine::JobHandle UnpackPixelFromChunkJob::LoadChunkJob(engine::NativeArray<uint8_t> chunkDate,
                                                        engine::NativeArray<uint16_t> textureData) {
    // A wrong size is refused here, before scheduling, so the caller gets one exception instead of
    // a log entry per brick.
    if (textureData.Length() != ClipShadowChunk::kTexelCount) {
        throw engine::ArgumentError(engine::FillPlaceholders(
            clipshadow_texts::kTexelArraySize, {std::to_string(textureData.Length())}));
    }
    return engine::JobSystem::ScheduleParallelFor(UnpackPixelFromChunkJob{chunkDate, textureData},
                                                  kBrickCount, kBatchSize);
}

void UnpackPixelFromChunkJob::Execute(int32_t b) const {
    if (b < 0 || b >= kBrickCount) {
        return;
    }
    // The size is tested again because a job can also be built and run without LoadChunkJob; a
    // shorter array would let the decoder write past its end.
    if (textureData.Length() != ClipShadowChunk::kTexelCount) {
        LogBrick(b, engine::FillPlaceholders(clipshadow_texts::kTexelArrayWrong,
                                             {std::to_string(textureData.Length())}));
        return;
    }
    ClipShadowBrickRange range;
    std::string error;
    switch (ClipShadowChunk::LocateBrick(chunkDate.GetUnsafeReadOnlyPtr(), chunkDate.Length(), b,
                                         range, error)) {
        case ClipShadowChunk::BrickLayout::Empty:
            // An empty brick is no error: its texels keep what they held, so they are not cleared
            // either.
            return;
        case ClipShadowChunk::BrickLayout::Broken:
            LogBrick(b, error);
            return;
        case ClipShadowChunk::BrickLayout::Decode:
            break;
    }
    // A Decode result guarantees blockOffset > nodeOffset, so this part holds at least the root
    // byte.
    const engine::NativeArray<uint8_t> nodes =
        chunkDate.GetSubArray(range.nodeOffset, range.blockOffset - range.nodeOffset);
    const engine::NativeArray<uint8_t> blocks =
        chunkDate.GetSubArray(range.blockOffset, range.blockCount * ClipShadowChunk::kBlockBytes);
    // This must pass before the first write; a fault found halfway through decoding would leave
    // the brick partly overwritten.
    if (!ClipShadowChunk::CheckBrickTree(nodes.GetUnsafeReadOnlyPtr(), nodes.Length(),
                                         range.blockCount, error)) {
        LogBrick(b, error);
        return;
    }
    // Bricks are numbered along y first: brick 37 is row 2, column 5 and starts at texel (64,
    // 160).
    LoadBrickToChunk(textureData, (b / 16) * 32, (b % 16) * 32, nodes, blocks);
}

void UnpackPixelFromChunkJob::LoadBrickToChunk(engine::NativeArray<uint16_t> temp,
                                               int32_t brickStartX, int32_t brickStartY,
                                               engine::NativeArray<uint8_t> brickTreeNodes,
                                               engine::NativeArray<uint8_t> brickBlocks) {
    // The walk starts at the root reference with the full brick of 16 x 16 blocks; a root of 85 or
    // more fills it with a single block.
    LoadPixelToChunk(temp, brickTreeNodes, brickBlocks, brickTreeNodes[0], brickStartX, brickStartY,
                     0, 0, 16);
}

void UnpackPixelFromChunkJob::LoadPixelToChunk(engine::NativeArray<uint16_t> temp,
                                               engine::NativeArray<uint8_t> brickTreeNodes,
                                               engine::NativeArray<uint8_t> brickBlocks,
                                               int32_t firstId, int32_t brickStartX,
                                               int32_t brickStartY, int32_t blockStartX,
                                               int32_t blockStartY, int32_t blockSize) {
    // The brick start is in texels of the chunk, the block start in blocks within the brick.
    // Nothing is checked here, so firstId and all it reaches must already have passed the tree
    // check for this blockSize. The 64-bit product keeps the offset arithmetic from overflowing.
    DecodeRegion(
        temp.GetUnsafePtr() + static_cast<int64_t>(brickStartX) * kResolution + brickStartY,
        brickTreeNodes.GetUnsafeReadOnlyPtr(), brickBlocks.GetUnsafeReadOnlyPtr(), firstId,
        blockStartX, blockStartY, blockSize);
}

}  // namespace KVRS::Rendering

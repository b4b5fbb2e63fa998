// Expands one chunk image (ClipShadowChunk.h) into the 512 x 512 texel array, one job index per
// brick. Texel (X, Y) is element X * 512 + Y; brick b covers X from 32 (b / 16) and Y from
// 32 (b mod 16), 32 texels each way. A brick whose layout or tree breaks the format is left as
// it was and logged as an error naming it; the other bricks decode.
#pragma once

#include <cstdint>

#include "platform/jobs/JobHandle.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

struct UnpackPixelFromChunkJob {
    engine::NativeArray<uint8_t> chunkDate;     // the chunk image, read by every index
    engine::NativeArray<uint16_t> textureData;  // 262,144 texels; index b writes only its brick

    // Schedules the job over the 256 bricks in batches of 32, with no dependency. The caller
    // completes the handle before reading textureData or releasing chunkDate. Throws
    // ArgumentError, scheduling nothing, when textureData does not hold 262,144 texels.
    static engine::JobHandle LoadChunkJob(engine::NativeArray<uint8_t> chunkDate,
                                          engine::NativeArray<uint16_t> textureData);

    // Unpacks brick b (0 .. 255; other indices do nothing).
    void Execute(int32_t b) const;

    // Decodes one brick from its root reference (node byte 0, the whole brick). The tree must
    // have passed ClipShadowChunk::CheckBrickTree against these two views; brickStartX and
    // brickStartY are the texel coordinates of the brick's corner.
    static void LoadBrickToChunk(engine::NativeArray<uint16_t> temp, int32_t brickStartX,
                                 int32_t brickStartY, engine::NativeArray<uint8_t> brickTreeNodes,
                                 engine::NativeArray<uint8_t> brickBlocks);
    // Decodes the region of blockSize x blockSize blocks with its corner at block
    // (blockStartX, blockStartY) of the brick, referenced by firstId.
    static void LoadPixelToChunk(engine::NativeArray<uint16_t> temp,
                                 engine::NativeArray<uint8_t> brickTreeNodes,
                                 engine::NativeArray<uint8_t> brickBlocks, int32_t firstId,
                                 int32_t brickStartX, int32_t brickStartY, int32_t blockStartX,
                                 int32_t blockStartY, int32_t blockSize);
};

}  // namespace KVRS::Rendering

// Shadow chunk images of up to 64 KiB, decoded into the texel array twice, over two different
// fills: every brick is either decoded whole (both arrays agree on all its texels) or left
// untouched (each array still holds its own fill there), and nothing is read or written outside
// the image and the texel array.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/render/clipshadow/UnpackPixelFromChunkJob.h"
#include "platform/core/Log.h"
#include "platform/jobs/JobSystem.h"

namespace {

using KVRS::Rendering::UnpackPixelFromChunkJob;

constexpr int32_t kTexels = 512 * 512;
constexpr size_t kMaxImage = 64 * 1024;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void Decode(const engine::NativeArray<uint8_t>& image, engine::NativeArray<uint16_t>& texels,
            uint16_t fill) {
    // Both fills repeat one byte, so memset keeps the per-run cost off the coverage counters.
    std::memset(texels.GetUnsafePtr(), fill & 0xFF, kTexels * sizeof(uint16_t));
    UnpackPixelFromChunkJob job{image, texels};
    engine::JobSystem::Run(job, 256);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::None);  // a damaged brick logs one error each
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxImage) {
        return 0;
    }
    // An exact-size copy, so AddressSanitizer sees any read past the image.
    engine::NativeArray<uint8_t> image(static_cast<int32_t>(size), engine::Allocator::Persistent,
                                       engine::MemoryOptions::UninitializedMemory);
    if (size > 0) {
        std::memcpy(image.GetUnsafePtr(), data, size);
    }
    engine::NativeArray<uint16_t> low(kTexels, engine::Allocator::Persistent,
                                      engine::MemoryOptions::UninitializedMemory);
    engine::NativeArray<uint16_t> high(kTexels, engine::Allocator::Persistent,
                                       engine::MemoryOptions::UninitializedMemory);
    Decode(image, low, 0x0000);
    Decode(image, high, 0xFFFF);
    static const uint16_t zeros[32] = {};
    static uint16_t ones[32];
    std::memset(ones, 0xFF, sizeof ones);
    for (int32_t b = 0; b < 256; ++b) {
        bool same = true;
        bool untouched = true;
        for (int32_t x = 0; x < 32; ++x) {
            const int32_t row = (32 * (b / 16) + x) * 512 + 32 * (b % 16);
            const uint16_t* a = low.GetUnsafePtr() + row;
            const uint16_t* c = high.GetUnsafePtr() + row;
            same = same && std::memcmp(a, c, sizeof zeros) == 0;
            untouched = untouched && std::memcmp(a, zeros, sizeof zeros) == 0 &&
                        std::memcmp(c, ones, sizeof ones) == 0;
        }
        Check(same || untouched);
    }
    image.Dispose();
    low.Dispose();
    high.Dispose();
    return 0;
}

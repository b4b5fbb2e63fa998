// Writes the shadow chunk fuzzer's seeds: encoder output for flat, uniform-per-brick,
// piecewise-flat and partly random texel arrays (those that fit 64 KiB), into the folder given.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/render/ClipShadowReference.h"

namespace ref = rendertest::clipshadow;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::vector<uint16_t> mixed = ref::FlatTexels(40000);
    const std::vector<uint16_t> random = ref::RandomTexels(9);
    for (int32_t X = 0; X < 512; ++X) {
        for (int32_t Y = 0; Y < 64; ++Y) {  // bricks 0, 1, 16 and 17 at full depth
            // Only four bricks of 32 by 32 texels turn random, 4096 values or 8 KiB raw; the rest
            // keep 40000.
            if (X < 64) {
                mixed[X * 512 + Y] = random[X * 512 + Y];
            }
        }
    }
    std::vector<uint16_t> perBrick(ref::kTexels);
    for (int32_t X = 0; X < 512; ++X) {
        for (int32_t Y = 0; Y < 512; ++Y) {
            // Each texel holds its own brick's number, 0 to 255: X = 40, Y = 70 gives 1 * 16 + 2 =
            // 18.
            perBrick[X * 512 + Y] = static_cast<uint16_t>((X / 32) * 16 + Y / 32);
        }
    }
    const std::vector<std::vector<uint16_t>> arrays = {
        ref::FlatTexels(0), ref::FlatTexels(0x8123), perBrick, ref::PiecewiseFlatTexels(1), mixed};
    int written = 0;
    for (size_t n = 0; n < arrays.size(); ++n) {
        const std::vector<uint8_t> image = ref::EncodeChunk(arrays[n]);
        // The fuzzer returns at once on anything larger, so such a seed would exercise nothing.
        // File names use the array index, so leaving one out makes a gap and the others keep their
        // names.
        if (image.size() > 64 * 1024) {
            std::fprintf(stderr, "seed %zu: %zu bytes, left out\n", n, image.size());
            continue;
        }
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(n) + ".bin",
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        // A failed open leaves the stream in a failed state through the write, so this test
        // catches that too, such as when the folder does not exist.
        if (!out) {
            return 1;
        }
        ++written;
    }
    // Leaving out some seeds still succeeds, but an empty result is an error.
    return written > 0 ? 0 : 1;
}

// The screenshot tool's direct capture of a 2400 x 1080 screen against one plain
// png_image_write_to_memory call on the same pixels, and the JPEG encoder against a plain libjpeg
// compression at quality 75. Each reports its time relative to the plain call, measured in the
// same iterations ("vs_libpng", "vs_libjpeg").
#include <benchmark/benchmark.h>
#include <png.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "host/sdk/capture/DRScreenShoter.h"
#include "platform/capture/ScreenFrame.h"
#include "platform/codec/ImageCodec.h"
#include "platform/device/Screen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 2400;
constexpr int kHeight = 1080;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A picture with smooth areas and noise, as a game screen has both.
std::vector<engine::Color32> Picture() {
    // The fixed seed gives the same picture in every run.
    std::mt19937 random(5);
    std::vector<engine::Color32> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The width falls into eight bands of 300 pixels, noisy and smooth in turn, starting
            // with noise. Red cannot wrap: the last noisy band ends at x = 2099, where 209 plus at
            // most 31 makes 240.
            const uint8_t noise = (x / 300) % 2 == 0 ? static_cast<uint8_t>(random() & 0x1F) : 0;
            pixels[static_cast<size_t>(y) * kWidth + x] =
                engine::Color32(static_cast<uint8_t>(x / 10 + noise), static_cast<uint8_t>(y / 5),
                                static_cast<uint8_t>((x + y) / 14), 255);
        }
    }
    return pixels;
}

// Writes the picture as a PNG into `out`, which must already be large enough, and returns the
// number of bytes used.
size_t PlainPng(const std::vector<engine::Color32>& pixels, std::vector<uint8_t>& out) {
    png_image image;
    // libpng expects the structure zeroed, its opaque pointer included, before the fields are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;
    // Goes in as the buffer's capacity and comes back as the size written.
    png_alloc_size_t size = out.size();
    // The negative stride tells libpng that the rows lie bottom-up, so the last row in memory
    // becomes the top of the image; the data pointer still names the start of the buffer.
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(),
                              -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image)), nullptr);
    return size;
}

unsigned long PlainJpeg(const std::vector<engine::Color32>& pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard handler ends the process on a fatal error, so no error path is needed below.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates and grows its own; `out` and `size` are final only
    // after jpeg_finish_compress, and the buffer is the caller's to free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because this call would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Flips the rows as PlainPng does: scanline 0 reads row 1079. The cast is needed because
        // JSAMPROW is not const, though the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(
            &pixels[static_cast<size_t>(kHeight - 1 - info.next_scanline) * kWidth]));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(out);
    return size;
}

void BM_TakeScreenShotDirectly(benchmark::State& state) {
    engine::Screen::Configure(kWidth, kHeight, engine::ScreenOrientation::LandscapeLeft, 400.0f);
    const std::vector<engine::Color32> pixels = Picture();
    engine::ScreenFrame::SetPixels(pixels);
    // Serves only to work out the largest possible PNG for this size, so the reference's buffer is
    // allocated once, outside the timing.
    png_image shape;
    std::memset(&shape, 0, sizeof shape);
    shape.version = PNG_IMAGE_VERSION;
    shape.width = kWidth;
    shape.height = kHeight;
    shape.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> plain(PNG_IMAGE_PNG_SIZE_MAX(shape));
    double ours = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<uint8_t> bytes = DRTool::DRScreenShoter::TakeScreenShotDirectly();
        const auto t1 = Clock::now();
        // Keeps the compiler from discarding the result as unused.
        benchmark::DoNotOptimize(bytes.data());
        const size_t size = PlainPng(pixels, plain);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(size);
        ours += Seconds(t1 - t0);
        reference += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    // The quotient of the summed times: 300 ms against 200 ms gives 1.5, so below 1 means faster
    // than libpng.
    state.counters["vs_libpng"] = reference > 0.0 ? ours / reference : 0.0;
}
BENCHMARK(BM_TakeScreenShotDirectly)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EncodeToJPG(benchmark::State& state) {
    const std::vector<engine::Color32> pixels = Picture();
    // The texture is filled before the loop, so only the encoding is timed.
    auto texture = std::make_shared<engine::Texture2D>(kWidth, kHeight);
    texture->SetPixels32(pixels);
    double ours = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The quality must stay equal to the one in PlainJpeg, or the two times would measure
        // different work.
        std::vector<uint8_t> bytes = engine::EncodeToJPG(*texture, 75);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bytes.data());
        const unsigned long size = PlainJpeg(pixels);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(size);
        ours += Seconds(t1 - t0);
        reference += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_libjpeg"] = reference > 0.0 ? ours / reference : 0.0;
}
BENCHMARK(BM_EncodeToJPG)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

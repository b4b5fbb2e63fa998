// The screen shooter's compositing of three 1920 x 1080 pictures (the second over the first, the
// third over a copy of that, pixel by pixel and column by column, as TakePhotoMultiCam does)
// against a plain row-order loop over the same texel arrays with the same formula. Both are timed
// in the same iterations; "vs_plain_loop" is ours over the plain loop's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "host/shell/media/ScreenShooter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::vector<engine::Color32> Picture(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<engine::Color32> texels(static_cast<size_t>(kWidth) * kHeight);
    for (auto& texel : texels) {
        const auto bits = random();
        texel = engine::Color32(static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24));
    }
    return texels;
}

void PlainOver(const std::vector<engine::Color32>& base, const std::vector<engine::Color32>& top,
               std::vector<engine::Color32>& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        const float a = top[i].a / 255.0f;
        const auto mix = [a](uint8_t t, uint8_t b) {
            return t / 255.0f * a + b / 255.0f * (1.0f - a);
        };
        out[i] = engine::Color32(engine::Color(mix(top[i].r, base[i].r), mix(top[i].g, base[i].g),
                                               mix(top[i].b, base[i].b), 1.0f));
    }
}

void BM_TakePhotoMultiCamCompositing(benchmark::State& state) {
    const std::vector<std::vector<engine::Color32>> texels = {Picture(1), Picture(2), Picture(3)};
    std::vector<std::shared_ptr<engine::Texture2D>> pictures;
    for (const auto& t : texels) {
        pictures.push_back(std::make_shared<engine::Texture2D>(
            kWidth, kHeight, engine::TextureFormat::ARGB32, false));
        pictures.back()->SetPixels32(t);
    }
    engine::Texture2D result(kWidth, kHeight, engine::TextureFormat::ARGB32, false);
    std::vector<engine::Color32> plain(texels[0].size());
    std::vector<engine::Color32> plainCopy(texels[0].size());
    double ours = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ScreenShooter::BlendOver(*pictures[0], *pictures[1], result);
        engine::Texture2D copy(kWidth, kHeight, engine::TextureFormat::ARGB32, false);
        copy.SetPixels32(result.GetPixelData());
        ScreenShooter::BlendOver(copy, *pictures[2], result);
        const auto t1 = Clock::now();
        PlainOver(texels[0], texels[1], plain);
        plainCopy = plain;
        PlainOver(plainCopy, texels[2], plain);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(result.GetPixelData().data());
        benchmark::DoNotOptimize(plain.data());
        ours += Seconds(t1 - t0);
        reference += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_plain_loop"] = reference > 0.0 ? ours / reference : 0.0;
}
BENCHMARK(BM_TakePhotoMultiCamCompositing)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

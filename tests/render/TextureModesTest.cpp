// The texture's reported modes and counts as the floor-tile texture set reads them, and the
// texel reads of the two mirror wrap modes.
#include <gtest/gtest.h>

#include <vector>

#include "host/render/floortile/FloorTileTextureConfig.h"
#include "platform/core/Errors.h"
#include "platform/render/Texture2D.h"

namespace KVRS::Rendering {
namespace {

using engine::Texture2D;
using engine::TextureWrapMode;

TEST(TextureModes, GetFormatFromTexture2DReportsTheSixValuesWithTheGivenLiner) {
    Texture2D texture(256, 64, engine::TextureFormat::ASTC_4x4, true);
    texture.set_wrapMode(TextureWrapMode::MirrorOnce);
    texture.set_filterMode(engine::FilterMode::Trilinear);
    using Format = FloorTileTextureConfig::StreamTextureFormat;
    // The expected 9 is the full mip chain of the longer side: 256, 128, 64, 32, 16, 8, 4, 2, 1.
    // The shorter side reaches 1 earlier and stays there.
    const Format format = Format::GetFormatFromTexture2D(&texture, true);
    EXPECT_EQ(format, (Format{256, 64, engine::TextureFormat::ASTC_4x4, TextureWrapMode::MirrorOnce,
                              engine::FilterMode::Trilinear, 9, true}));
    // Without a mip chain the count is 1, and the wrap and filter modes left unset read as Repeat
    // and Bilinear. The liner flag comes from the argument, hence false here and true above.
    Texture2D flat(4, 4, engine::TextureFormat::RGBA32, false);
    const Format plain = Format::GetFormatFromTexture2D(&flat, false);
    EXPECT_EQ(plain.mipmapCount, 1);
    EXPECT_EQ(plain.wrapMode, TextureWrapMode::Repeat);
    EXPECT_EQ(plain.filterMode, engine::FilterMode::Bilinear);
    EXPECT_FALSE(plain.liner);
    EXPECT_THROW(Format::GetFormatFromTexture2D(nullptr, false), engine::NullReferenceError);
}

TEST(TextureModes, MirrorReflectsAtEveryEdgeAndMirrorOnceOnlyAtZero) {
    Texture2D texture(3, 1);
    std::vector<engine::Color32> texels = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}};
    texture.SetPixels32(texels);
    // Adding 0.5 before the cast rounds to the nearest byte; a red that comes back as 19.99999
    // would otherwise be cut to 19. The texture is captured by reference, so later wrap mode
    // changes take effect.
    const auto red = [&](int32_t x) { return static_cast<int>(texture.GetPixel(x, 0).r * 255.0f + 0.5f); };
    texture.set_wrapMode(TextureWrapMode::Mirror);
    // ... 2 1 0 | 0 1 2 | 2 1 0 | 0 1 2 ...
    const int mirror[] = {30, 20, 10, 10, 20, 30, 30, 20, 10, 10};
    // The tables start at x = -3, hence the shift by 3: x = -1 reads entry 2, texel 0, and x = 3
    // reads entry 6, texel 2.
    for (int x = -3; x < 7; ++x) {
        EXPECT_EQ(red(x), mirror[x + 3]) << x;
    }
    texture.set_wrapMode(TextureWrapMode::MirrorOnce);
    // Below zero this matches Mirror, but from x = 3 on the read stays at the last texel, 30.
    const int once[] = {30, 20, 10, 10, 20, 30, 30, 30, 30, 30};
    for (int x = -3; x < 7; ++x) {
        EXPECT_EQ(red(x), once[x + 3]) << x;
    }
    // Bilinear reads land on the same texels: u = -1/6 mirrors to 1/6, the centre of texel 0.
    texture.set_wrapMode(TextureWrapMode::Mirror);
    EXPECT_NEAR(texture.GetPixelBilinear(-1.0f / 6.0f, 0.5f).r, 10.0f / 255.0f, 1e-5f);
    // Mirroring repeats every 2 in u, so 11/6 reflects to 2 - 11/6 = 1/6, again the centre of
    // texel 0.
    EXPECT_NEAR(texture.GetPixelBilinear(11.0f / 6.0f, 0.5f).r, 10.0f / 255.0f, 1e-5f);
    texture.set_wrapMode(TextureWrapMode::MirrorOnce);
    // Here -5/6 reflects to 5/6, the centre of texel 2. At a centre the neighbouring texels carry
    // no weight, so the tolerance only has to cover rounding.
    EXPECT_NEAR(texture.GetPixelBilinear(-5.0f / 6.0f, 0.5f).r, 30.0f / 255.0f, 1e-5f);
    EXPECT_NEAR(texture.GetPixelBilinear(3.0f, 0.5f).r, 30.0f / 255.0f, 1e-5f);
}

}  // namespace
}  // namespace KVRS::Rendering

// Texel reads of a texture: single texels and bilinear blends by the wrap mode, every float a
// defined texel, the readability rule, and the wrap mode a bundle's texture row sets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/TextureLoading.h"
#include "platform/core/Errors.h"
#include "platform/render/Texture2D.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/assets/ImageFixtures.h"

namespace engine {
namespace {

// 4 x 2 texels: row 0 alphas 0, 85, 170, 255 from left to right; row 1 all 255. Red holds the
// column times 10 and green the row times 100, so a texel names its place.
std::shared_ptr<Texture2D> Ramp(TextureWrapMode mode) {
    auto texture = std::make_shared<Texture2D>(4, 2);
    std::vector<Color32> texels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t alpha = y == 0 ? static_cast<uint8_t>(x * 85) : 255;
            texels.emplace_back(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 100), 0,
                                alpha);
        }
    }
    texture->SetPixels32(texels);
    texture->set_wrapMode(mode);
    return texture;
}

int Column(const Color& c) {
    return static_cast<int>(std::lround(c.r * 255.0f / 10.0f));
}
int Row(const Color& c) {
    return static_cast<int>(std::lround(c.g * 255.0f / 100.0f));
}

TEST(TextureSampling, GetPixelWrapsOrClampsOutsideIndices) {
    struct Case {
        TextureWrapMode mode;
        int x, y, column, row;
    };
    const int big = std::numeric_limits<int32_t>::max();
    const int small = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {TextureWrapMode::Repeat, 2, 1, 2, 1},  {TextureWrapMode::Repeat, 4, 0, 0, 0},
        {TextureWrapMode::Repeat, -1, -1, 3, 1}, {TextureWrapMode::Repeat, big, small, 3, 0},
        {TextureWrapMode::Clamp, 4, 2, 3, 1},   {TextureWrapMode::Clamp, -7, -1, 0, 0},
        {TextureWrapMode::Clamp, big, small, 3, 0},
    };
    for (const Case& c : cases) {
        const Color texel = Ramp(c.mode)->GetPixel(c.x, c.y);
        EXPECT_EQ(Column(texel), c.column) << c.x << "," << c.y;
        EXPECT_EQ(Row(texel), c.row) << c.x << "," << c.y;
    }
}

TEST(TextureSampling, BilinearBlendsAroundTexelCentres) {
    auto clamp = Ramp(TextureWrapMode::Clamp);
    // Texel centres read the texel itself.
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(0.125f, 0.25f).a, 0.0f);
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(0.875f, 0.25f).a, 1.0f);
    // Halfway between columns 1 and 2 of row 0: (85 + 170) / 2 / 255 = 0.5.
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(0.5f, 0.25f).a, 0.5f);
    // Halfway between the rows at column 0: (0 + 255) / 2.
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(0.125f, 0.5f).a, 0.5f);
    // The left edge: clamp stays on column 0, repeat blends with column 3.
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(0.0f, 0.25f).a, 0.0f);
    EXPECT_FLOAT_EQ(Ramp(TextureWrapMode::Repeat)->GetPixelBilinear(0.0f, 0.25f).a, 0.5f);
    // u = 1 on the far edge: clamp reads the last column, repeat reads u = 0 (the last and the
    // first column blended).
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(1.0f, 0.25f).a, 1.0f);
    EXPECT_FLOAT_EQ(Ramp(TextureWrapMode::Repeat)->GetPixelBilinear(1.0f, 0.25f).a, 0.5f);
    EXPECT_FLOAT_EQ(Ramp(TextureWrapMode::Repeat)->GetPixelBilinear(2.125f, -0.75f).a, 0.0f);
}

TEST(TextureSampling, EveryFloatReadsADefinedTexel) {
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min(),
                         -1e-30f};
    for (TextureWrapMode mode : {TextureWrapMode::Repeat, TextureWrapMode::Clamp}) {
        auto texture = Ramp(mode);
        for (float u : odd) {
            for (float v : odd) {
                const Color c = texture->GetPixelBilinear(u, v);
                EXPECT_TRUE(c.a >= 0.0f && c.a <= 1.0f) << u << "," << v;
            }
        }
    }
    // The named readings: NaN as 0, and clamp puts infinities on the edges.
    auto clamp = Ramp(TextureWrapMode::Clamp);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(inf, 0.0f).a, 1.0f);
    EXPECT_FLOAT_EQ(clamp->GetPixelBilinear(std::nanf(""), 0.0f).a, 0.0f);
    EXPECT_FLOAT_EQ(Ramp(TextureWrapMode::Repeat)->GetPixelBilinear(-inf, 0.25f).a, 0.5f);
}

TEST(TextureSampling, UnreadableOrEmptyTexturesRaise) {
    auto hidden = std::make_shared<Texture2D>(2, 2, false);
    EXPECT_THROW(hidden->GetPixel(0, 0), InvalidOperationError);
    EXPECT_THROW(hidden->GetPixelBilinear(0.5f, 0.5f), InvalidOperationError);
    auto empty = std::make_shared<Texture2D>(0, 3);
    EXPECT_THROW(empty->GetPixel(0, 0), InvalidOperationError);
    EXPECT_THROW(empty->GetPixelBilinear(0.5f, 0.5f), InvalidOperationError);
}

using TextureWrapModeFields = AssetTest;

TEST_F(TextureWrapModeFields, BundleRowsSetTheWrapMode) {
    // 2 x 1 picture: opaque left, transparent right.
    const std::vector<uint8_t> rgba = {255, 255, 255, 255, 0, 0, 0, 0};
    const std::vector<uint8_t> png = EncodePng(2, 1, rgba);
    temp.Write("src/pic.png", std::string(png.begin(), png.end()));
    temp.Write("src/bundle.json", R"({"name": "ui/wrap", "assets": [
        {"name": "plain", "type": "texture", "entry": "pic.png"},
        {"name": "edge", "type": "texture", "entry": "pic.png", "wrapMode": "clamp"},
        {"name": "own", "type": "sprite", "entry": "pic.png", "wrapMode": "clamp"},
        {"name": "bad", "type": "texture", "entry": "pic.png", "wrapMode": "mirror"}]})");
    const std::string file = temp.path() + "/wrap.bundle";
    PackBundleFolder(temp.path() + "/src", file);
    auto bundle = AssetBundle::LoadFromFile(file);
    ASSERT_TRUE(bundle);
    auto plain = bundle->LoadAsset<Texture2D>("plain");
    auto edge = bundle->LoadAsset<Texture2D>("edge");
    ASSERT_TRUE(plain && edge);
    EXPECT_EQ(plain->wrapMode(), TextureWrapMode::Repeat);
    EXPECT_EQ(edge->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_FLOAT_EQ(edge->GetPixelBilinear(1.0f, 0.5f).a, 0.0f);
    EXPECT_FLOAT_EQ(plain->GetPixelBilinear(1.0f, 0.5f).a, 0.5f);
    EXPECT_EQ(bundle->LoadAsset<Sprite>("own")->texture()->wrapMode(), TextureWrapMode::Clamp);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset<Texture2D>("bad"));
    EXPECT_TRUE(log.Contains("wrapMode"));
}

}  // namespace
}  // namespace engine

// Texture formats: the engine's codes, the size rule of the format constructor, texels of a format
// without alpha reading alpha 255 however they are written, the mip count and Apply.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Errors.h"
#include "platform/render/Texture2D.h"

namespace engine {
namespace {

TEST(TextureFormatTest, CodesAreTheEnginesNumbers) {
    EXPECT_EQ(static_cast<int>(TextureFormat::RGB24), 3);
    EXPECT_EQ(static_cast<int>(TextureFormat::RGBA32), 4);
    EXPECT_EQ(static_cast<int>(TextureFormat::ARGB32), 5);
    EXPECT_EQ(static_cast<int>(TextureFormat::ASTC_4x4), 48);
}

TEST(TextureFormatTest, FormatConstructorRefusesSidesBelowOne) {
    for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 4}, std::pair{4, -1}}) {
        EXPECT_THROW(Texture2D(w, h, TextureFormat::ARGB32, false), ArgumentError) << w << "x" << h;
    }
    const Texture2D one(1, 1, TextureFormat::ARGB32, false);
    EXPECT_EQ(one.format(), TextureFormat::ARGB32);
    EXPECT_FALSE(one.mipChain());
    EXPECT_EQ(one.GetPixel(0, 0).a, 0.0f);  // transparent black
}

TEST(TextureFormatTest, FormatWithoutAlphaReadsAlphaOne) {
    Texture2D rgb(2, 1, TextureFormat::RGB24, false);
    EXPECT_EQ(rgb.GetPixels32()[0].a, 255);  // opaque black from the start
    const std::vector<Color32> half{{10, 20, 30, 128}, {1, 2, 3, 0}};
    rgb.SetPixels32(half);
    EXPECT_EQ(rgb.GetPixels32()[0], (Color32{10, 20, 30, 255}));
    EXPECT_EQ(rgb.GetPixels32()[1], (Color32{1, 2, 3, 255}));
    rgb.Replace(1, 2, half, true);
    EXPECT_EQ(rgb.GetPixels32()[1].a, 255);
    EXPECT_EQ(rgb.format(), TextureFormat::RGB24);  // a replacement keeps the format

    Texture2D rgba(2, 1, TextureFormat::RGBA32, false);
    rgba.SetPixels32(half);
    EXPECT_EQ(rgba.GetPixels32()[0].a, 128);
}

TEST(TextureFormatTest, MipCountFollowsTheLongerSide) {
    EXPECT_EQ(Texture2D(1, 1, TextureFormat::RGBA32, true).mipmapCount(), 1);
    EXPECT_EQ(Texture2D(8, 3, TextureFormat::RGBA32, true).mipmapCount(), 4);
    EXPECT_EQ(Texture2D(3, 9, TextureFormat::RGBA32, true).mipmapCount(), 4);
    EXPECT_EQ(Texture2D(1024, 2, TextureFormat::RGBA32, false).mipmapCount(), 1);
    const Texture2D loaded(4, 4);  // as bundles and the two-size constructor make them
    EXPECT_EQ(loaded.format(), TextureFormat::RGBA32);
    EXPECT_EQ(loaded.mipmapCount(), 3);
}

TEST(TextureFormatTest, ApplyCanEndReadability) {
    Texture2D texture(2, 2, TextureFormat::ARGB32, false);
    texture.Apply();
    EXPECT_EQ(texture.applyCount(), 1);
    EXPECT_TRUE(texture.isReadable());
    texture.Apply(false, true);
    EXPECT_FALSE(texture.isReadable());
    EXPECT_THROW(texture.Apply(), InvalidOperationError);
}

}  // namespace
}  // namespace engine

// The image codec against the libraries themselves: PNG decoded by libpng, JPEG sizes and
// defaults, OpenEXR read back by OpenEXR with the channel type and compression each option
// set asks for, and loading pictures into textures (good, truncated and random bytes).
#include <gtest/gtest.h>

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/codec/ImageCodec.h"
#include "platform/core/Errors.h"

namespace {

using engine::Color32;
using engine::ExrOptions;
using engine::Texture2D;

// A texture whose every texel differs (x and y in red and green, their sum in blue).
std::shared_ptr<Texture2D> Distinct(int width, int height) {
    auto texture = std::make_shared<Texture2D>(width, height);
    std::vector<Color32> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For the 5 x 3 textures used here red runs from 3 to 163, green from 7 to 127, blue
            // from 100 to 150 and alpha from 255 down to 249, so no channel wraps. Red stays
            // unique up to x = 6 and green up to y = 4 without wrapping.
            texels.emplace_back(static_cast<uint8_t>(x * 40 + 3), static_cast<uint8_t>(y * 60 + 7),
                                static_cast<uint8_t>(x * 7 + y * 11 + 100),
                                static_cast<uint8_t>(255 - x - y));
        }
    }
    texture->SetPixels32(texels);
    return texture;
}

// The fixed seed yields the same picture on each call. Noise compresses badly, which makes the
// JPEG size respond clearly to the quality.
std::shared_ptr<Texture2D> Noisy(int width, int height) {
    auto texture = std::make_shared<Texture2D>(width, height);
    std::mt19937 random(7);
    std::vector<Color32> texels(static_cast<size_t>(width) * height);
    for (Color32& texel : texels) {
        const uint32_t value = random();
        // One 32-bit draw fills three channels from its low bytes: 0x00332211 gives red 0x11,
        // green 0x22 and blue 0x33. Alpha stays opaque because JPEG does not store it.
        texel = Color32(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, 255);
    }
    texture->SetPixels32(texels);
    return texture;
}

struct Decoded {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // the file's rows in order
};

// Reads the file with libpng itself, so an error in the codec's own loader cannot hide one in its
// encoder. EXPECT is used because the fatal ASSERT macros do not work in a function that returns a
// value.
Decoded DecodeWithLibpng(const std::vector<uint8_t>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0)
        << image.message;
    image.format = PNG_FORMAT_RGBA;
    // The buffer size follows from the format set just before: 5 x 3 pixels in RGBA take 60 bytes.
    Decoded out{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    EXPECT_NE(png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr), 0)
        << image.message;
    return out;
}

// Lets OpenEXR read from a byte vector instead of a file. It holds a reference, so the vector must
// outlive the stream and the InputFile that reads through it.
class MemoryInput final : public Imf::IStream {
public:
    explicit MemoryInput(const std::vector<uint8_t>& bytes)
        : Imf::IStream("memory"), bytes_(bytes) {}
    bool read(char c[], int n) override {
        // Checked before copying, so a failed read leaves the position alone. With 100 bytes and
        // position 96, reading 4 succeeds and reading 5 throws.
        if (position_ + static_cast<size_t>(n) > bytes_.size()) {
            throw std::runtime_error("read past the end");
        }
        std::memcpy(c, bytes_.data() + position_, static_cast<size_t>(n));
        position_ += static_cast<size_t>(n);
        // False means that the end has been reached, not that the read failed: the 4 bytes read at
        // position 96 of 100 are valid and still return false.
        return position_ < bytes_.size();
    }
    uint64_t tellg() override { return position_; }
    // Accepts a position past the end; the next read of at least one byte from there throws.
    void seekg(uint64_t pos) override { position_ = static_cast<size_t>(pos); }

private:
    const std::vector<uint8_t>& bytes_;
    size_t position_ = 0;
};

TEST(ImageCodecTest, PngHoldsEveryTexelWithTheTopRowFirst) {
    auto texture = Distinct(5, 3);
    const Decoded png = DecodeWithLibpng(engine::EncodeToPNG(*texture));
    ASSERT_EQ(png.width, 5u);
    ASSERT_EQ(png.height, 3u);
    const std::vector<Color32> texels = texture->GetPixels32();
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x) {
            // Texels are stored bottom row first and the file top row first. For row 0, x 1 the
            // texel index is 2 * 5 + 1 = 11, while the file's bytes start at 4.
            const Color32 expected = texels[static_cast<size_t>((2 - row) * 5 + x)];
            const uint8_t* got = &png.rgba[static_cast<size_t>((row * 5 + x) * 4)];
            EXPECT_EQ(Color32(got[0], got[1], got[2], got[3]), expected) << x << "," << row;
        }
    }
}

TEST(ImageCodecTest, JpegDefaultsToQuality75AndQualityOrdersTheSize) {
    auto texture = Noisy(64, 48);
    // Compares whole files, so this also relies on the encoder giving equal bytes for equal input.
    EXPECT_EQ(engine::EncodeToJPG(*texture), engine::EncodeToJPG(*texture, 75));
    // These two files also serve as the references for the out-of-range qualities below.
    const auto low = engine::EncodeToJPG(*texture, 1);
    const auto high = engine::EncodeToJPG(*texture, 100);
    EXPECT_LT(low.size(), high.size());
    // Out-of-range qualities are held to 1..100.
    EXPECT_EQ(engine::EncodeToJPG(*texture, -5), low);
    EXPECT_EQ(engine::EncodeToJPG(*texture, 1000), high);
    // The encoded picture decodes to the texture's size, top row first.
    auto loaded = std::make_shared<Texture2D>(1, 1);
    ASSERT_TRUE(engine::LoadImage(*loaded, high));
    EXPECT_EQ(loaded->width(), 64);
    EXPECT_EQ(loaded->height(), 48);
    // Index 47 * 64 is the left texel of the top row. Had the rows been flipped, it would be
    // compared with unrelated noise. The tolerance of 40 allows for JPEG loss, which remains even
    // at quality 100.
    const Color32 corner = loaded->GetPixels32()[47 * 64];
    const Color32 source = texture->GetPixels32()[47 * 64];
    EXPECT_NEAR(corner.r, source.r, 40);
}

// The flags are a plain int so that combinations such as 1 | 2 can be listed and cast to
// ExrOptions in the test.
struct ExrCase {
    int flags;
    Imf::PixelType type;
    Imf::Compression compression;
};

class ExrTest : public ::testing::TestWithParam<ExrCase> {};

TEST_P(ExrTest, ReadsBackWithTheAskedTypeCompressionAndValues) {
    const ExrCase& c = GetParam();
    auto texture = Distinct(5, 3);
    const std::vector<uint8_t> bytes =
        engine::EncodeToEXR(*texture, static_cast<ExrOptions>(c.flags));
    // The order of these locals matters: they are destroyed in reverse, so the file goes before
    // the stream and the stream before the bytes.
    MemoryInput input(bytes);
    Imf::InputFile file(input);
    EXPECT_EQ(file.header().compression(), c.compression);
    const Imath::Box2i window = file.header().dataWindow();
    // A data window includes both its corners, hence the + 1: from 0 to 4 is 5 columns.
    ASSERT_EQ(window.max.x - window.min.x + 1, 5);
    ASSERT_EQ(window.max.y - window.min.y + 1, 3);
    std::vector<float> values(5 * 3 * 4);
    Imf::FrameBuffer frame;
    const char* names[] = {"R", "G", "B", "A"};
    for (int channel = 0; channel < 4; ++channel) {
        const Imf::Channel* found = file.header().channels().findChannel(names[channel]);
        ASSERT_NE(found, nullptr) << names[channel];
        EXPECT_EQ(found->type, c.type) << names[channel];
        // The four channels are interleaved in one array, 16 bytes from pixel to pixel and 80 from
        // row to row. Green at x 2, row 1 lands at float 1 + 8 + 20 = 29. The base pointer fits a
        // window that starts at 0, 0. Asking for FLOAT makes OpenEXR widen half values, so one
        // comparison serves both types.
        frame.insert(names[channel],
                     Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values.data() + channel),
                                sizeof(float) * 4, sizeof(float) * 4 * 5));
    }
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);
    const std::vector<Color32> texels = texture->GetPixels32();
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x) {
            const Color32 texel = texels[static_cast<size_t>((2 - row) * 5 + x)];
            for (int channel = 0; channel < 4; ++channel) {
                // Bytes are stored as fractions of 255. Just below 1, neighbouring half values lie
                // 1/2048 apart, so that tolerance covers the rounding.
                const float expected = static_cast<float>(texel[channel]) / 255.0f;
                const float got = values[static_cast<size_t>((row * 5 + x) * 4 + channel)];
                // Half precision: 11 significant bits.
                EXPECT_NEAR(got, expected, c.type == Imf::HALF ? 1.0f / 2048.0f : 1e-7f)
                    << x << "," << row << " " << names[channel];
            }
        }
    }
}

// Flag 1 picks the channel type and the others the compression. The combinations fix the
// precedence: 4 | 8 gives RLE, so RLE wins over PIZ, and 2 | 4 | 8 gives ZIP, which wins over
// both.
INSTANTIATE_TEST_SUITE_P(Flags, ExrTest,
                         ::testing::Values(ExrCase{0, Imf::HALF, Imf::NO_COMPRESSION},
                                           ExrCase{1, Imf::FLOAT, Imf::NO_COMPRESSION},
                                           ExrCase{2, Imf::HALF, Imf::ZIP_COMPRESSION},
                                           ExrCase{4, Imf::HALF, Imf::RLE_COMPRESSION},
                                           ExrCase{8, Imf::HALF, Imf::PIZ_COMPRESSION},
                                           ExrCase{1 | 2, Imf::FLOAT, Imf::ZIP_COMPRESSION},
                                           ExrCase{4 | 8, Imf::HALF, Imf::RLE_COMPRESSION},
                                           ExrCase{2 | 4 | 8, Imf::HALF, Imf::ZIP_COMPRESSION}));

TEST(ImageCodecTest, LoadImageTakesThePicturesSizeOrLeavesTheTextureAlone) {
    const std::vector<uint8_t> png = engine::EncodeToPNG(*Distinct(5, 3));
    const std::vector<uint8_t> jpeg = engine::EncodeToJPG(*Noisy(9, 4));

    auto texture = std::make_shared<Texture2D>(2, 2);
    ASSERT_TRUE(engine::LoadImage(*texture, png));
    EXPECT_EQ(texture->width(), 5);
    EXPECT_EQ(texture->height(), 3);
    // PNG is lossless, so the texels must match exactly; after the JPEG below only the size is
    // checked.
    EXPECT_EQ(texture->GetPixels32(), Distinct(5, 3)->GetPixels32());
    ASSERT_TRUE(engine::LoadImage(*texture, jpeg));
    EXPECT_EQ(texture->width(), 9);
    EXPECT_EQ(texture->height(), 4);

    std::mt19937 random(3);
    std::vector<uint8_t> noise(300);
    for (uint8_t& byte : noise) {
        byte = static_cast<uint8_t>(random());
    }
    // Covers a PNG cut in half, the first 20 bytes of a JPEG, random bytes, no bytes at all, and
    // just the first half of the PNG signature.
    const std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20),
        noise,
        {},
        {0x89, 'P', 'N', 'G'},
    };
    // Taken after the JPEG load, so each bad input has a 9 x 4 picture to leave untouched.
    const std::vector<Color32> before = texture->GetPixels32();
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(engine::LoadImage(*texture, bad[i])) << i;
        EXPECT_EQ(texture->width(), 9) << i;
        EXPECT_EQ(texture->height(), 4) << i;
        EXPECT_EQ(texture->GetPixels32(), before) << i;
    }
}

TEST(ImageCodecTest, NonReadableTexturesAndEmptyOnesAreRefused) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    // The third argument gives up read access once the picture is loaded. The size can still be
    // asked for, but reading texels or encoding throws.
    ASSERT_TRUE(engine::LoadImage(*texture, engine::EncodeToPNG(*Distinct(5, 3)), true));
    EXPECT_EQ(texture->width(), 5);
    EXPECT_FALSE(texture->isReadable());
    EXPECT_THROW(texture->GetPixels32(), engine::InvalidOperationError);
    EXPECT_THROW(engine::EncodeToPNG(*texture), engine::InvalidOperationError);
    EXPECT_THROW(engine::EncodeToJPG(*texture), engine::InvalidOperationError);
    EXPECT_THROW(engine::EncodeToEXR(*texture), engine::InvalidOperationError);
    // Loading again without the mark makes it readable.
    ASSERT_TRUE(engine::LoadImage(*texture, engine::EncodeToPNG(*Distinct(2, 2))));
    EXPECT_TRUE(texture->isReadable());

    // One side of zero is enough to be refused. The error type differs from the unreadable case,
    // so callers can tell the two apart.
    auto empty = std::make_shared<Texture2D>(0, 4);
    EXPECT_THROW(engine::EncodeToPNG(*empty), engine::ArgumentError);
    EXPECT_THROW(engine::EncodeToJPG(*empty), engine::ArgumentError);
    EXPECT_THROW(engine::EncodeToEXR(*empty), engine::ArgumentError);
}

}  // namespace

// The screen shooter over the render stand-in: cameras paint known pixels through draw hooks; the
// centre crop, the larger-than-screen read, the compositing by alpha, the static forms, the
// temporary textures given back after every call, the errors, saving as JPEG and PNG, and the
// full-screen movie player's request and cancel.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/shell/media/MoviePlayer.h"
#include "host/shell/media/ScreenShooter.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/middleware/media/FullScreenMovie.h"
#include "platform/render/RenderTexturePool.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/LogRecorder.h"

namespace {

namespace fs = std::filesystem;
using engine::Camera;
using engine::Color32;
using engine::RenderTexture;
using engine::Texture2D;

// Paints predictable pixels through cameras and checks the pictures that come back texel by texel.
// Pattern gives the colour for a position and a seed, wrapping at 256: Pattern(910, 490, 0) has
// red 2730 mod 256 = 170. MakeCamera installs a hook that writes this pattern into the render
// target, a test takes a shot, and At reads texels to compare with Pattern at the cropped
// position. The texture pool, runtime, input and movie player are shared by the process, so the
// fixture resets them before and after a test. Saved pictures are decoded again with libjpeg and
// libpng.
Color32 Pattern(int x, int y, int seed) {
    return Color32(static_cast<uint8_t>(x * 3 + seed), static_cast<uint8_t>(y * 5 + seed),
                   static_cast<uint8_t>(x + y), 255);
}

class ScreenShooterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::RenderTexturePool::Reset();
        engine::Input::Reset();
        middleware::media::FullScreenMovie::Reset();
        engine::Screen::Configure(1920, 1080, engine::ScreenOrientation::LandscapeLeft, 160.0f);
        // The process id and test name keep parallel runs out of each other's folder. It is
        // emptied first in case an earlier process with the same id left files.
        folder = fs::temp_directory_path() /
                 ("shooter-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        log.Start();
    }
    void TearDown() override {
        middleware::media::FullScreenMovie::Reset();
        engine::RenderTexturePool::Reset();
        engine::Input::Reset();
        engine::Runtime::Reset();
        fs::remove_all(folder);
    }

    // A camera that clears to `clear` and paints the pattern of `seed` with alpha `alpha`
    // (seed < 0: only the clear).
    Camera* MakeCamera(int seed, uint8_t alpha = 255,
                       engine::Color clear = engine::Color(0.0f, 0.0f, 0.0f, 0.0f)) {
        auto object = engine::SceneObject::Create("Camera" + std::to_string(objects.size()));
        auto* camera = object->AddComponent<Camera>();
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(clear);
        if (seed >= 0) {
            // Captures seed and alpha by value because the hook runs when the camera renders,
            // after this call has returned. It overwrites the whole target, so the clear colour
            // does not show.
            camera->AddDrawHook([seed, alpha](Camera&, RenderTexture& target) {
                auto pixels = target.pixels();
                for (int y = 0; y < target.height(); ++y) {
                    for (int x = 0; x < target.width(); ++x) {
                        // Coordinates are those of the full render target, so a cropped shot shows
                        // the pattern shifted by the origin of the crop.
                        Color32 c = Pattern(x, y, seed);
                        c.a = alpha;
                        pixels[static_cast<size_t>(y * target.width() + x)] = c;
                    }
                }
            });
        }
        // The caller gets a raw pointer, so the fixture keeps the object; the local shared pointer
        // ends with this call.
        objects.push_back(object);
        return camera;
    }
    static Color32 At(const Texture2D& texture, int x, int y) {
        return texture.GetPixels32()[static_cast<size_t>(y * texture.width() + x)];
    }

    fs::path folder;
    test_support::LogRecorder log;
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
};

// The crop starts at (1920 - 100) / 2 = 910 and (1080 - 100) / 2 = 490, which puts the far corner
// at 1009 and 589. Checking both corners catches a wrong scale too.
TEST_F(ScreenShooterTest, CropsTheCentreOfTheScreen) {
    Camera* camera = MakeCamera(0);
    const ScreenShooter shooter(100, 100, engine::TextureFormat::ARGB32);
    const auto picture = shooter.TakePhoto(camera);
    ASSERT_EQ(picture->width(), 100);
    EXPECT_EQ(picture->format(), engine::TextureFormat::ARGB32);
    EXPECT_EQ(picture->mipmapCount(), 1);
    EXPECT_EQ(At(*picture, 0, 0), Pattern(910, 490, 0));
    EXPECT_EQ(At(*picture, 99, 99), Pattern(1009, 589, 0));
    // After the shot nothing is lent out, the camera has no target and no target is active. A
    // leftover in any of these could send later drawing into a texture already given back.
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);
    EXPECT_EQ(camera->targetTexture().get(), nullptr);
    EXPECT_EQ(engine::RenderTarget::active(), nullptr);
}

// The read begins at (0, 0), not at a negative offset such as (37 - 50) / 2. The last texel filled
// is (36, 22); (40, 5) lies past the right edge of the frame and (3, 25) past its last row.
TEST_F(ScreenShooterTest, ShooterLargerThanTheScreenReadsWhatTheFrameHolds) {
    engine::Screen::Configure(37, 23, engine::ScreenOrientation::LandscapeLeft, 160.0f);
    const ScreenShooter shooter(50, 30, engine::TextureFormat::RGB24);
    const auto picture = shooter.TakePhoto(MakeCamera(1));
    EXPECT_EQ(At(*picture, 0, 0), Pattern(0, 0, 1));
    EXPECT_EQ(At(*picture, 36, 22), Pattern(36, 22, 1));
    EXPECT_EQ(At(*picture, 40, 5), Color32(0, 0, 0, 255));  // unread; RGB24 reads alpha 1
    EXPECT_EQ(At(*picture, 3, 25), Color32(0, 0, 0, 255));
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);
}

// The crop starts at (24, 20), where the patterns used here stay below 256 and do not wrap, so
// their colours can be blended and compared as plain numbers.
TEST_F(ScreenShooterTest, CamerasCompositeByAlphaInListOrder) {
    engine::Screen::Configure(64, 48, engine::ScreenOrientation::LandscapeLeft, 160.0f);
    const ScreenShooter shooter(16, 8, engine::TextureFormat::ARGB32);
    Camera* base = MakeCamera(2, 200);
    const auto alone = shooter.TakePhoto(base);

    const auto one = shooter.TakePhotoMultiCam({engine::HandleOf(base)});
    EXPECT_EQ(one->GetPixels32(), alone->GetPixels32());  // unchanged, alpha too

    // Drawing nothing over a fully transparent clear keeps the colours beneath, yet the composite
    // comes out opaque: the base's alpha of 200 becomes 255.
    Camera* clear = MakeCamera(-1);
    const auto withClear =
        shooter.TakePhotoMultiCam({engine::HandleOf(base), engine::HandleOf(clear)});
    for (int x : {0, 7, 15}) {
        Color32 expected = At(*alone, x, 3);
        expected.a = 255;
        EXPECT_EQ(At(*withClear, x, 3), expected);
    }

    Camera* half = MakeCamera(9, 128);
    Camera* third = MakeCamera(40, 64);
    const auto two = shooter.TakePhotoMultiCam({engine::HandleOf(base), engine::HandleOf(half)});
    const auto three = shooter.TakePhotoMultiCam(
        {engine::HandleOf(base), engine::HandleOf(half), engine::HandleOf(third)});
    const auto over = [](double b, double t, double a) { return t * a + b * (1.0 - a); };
    for (int x = 0; x < 16; x += 5) {
        for (int y = 0; y < 8; y += 3) {
            const Color32 b = At(*alone, x, y);
            const Color32 h = At(*shooter.TakePhoto(half), x, y);
            const Color32 t = At(*shooter.TakePhoto(third), x, y);
            const Color32 mean = At(*two, x, y);
            EXPECT_NEAR(mean.r, (b.r + h.r) / 2.0, 1.0);  // half transparent: the mean
            EXPECT_EQ(mean.a, 255);
            const Color32 got = At(*three, x, y);
            // Rounds between the two blends because the picture in between holds whole 8-bit
            // values. At (0, 0) red 81 over 74 at 128/255 gives 77.51, so 78; the third camera's
            // 112 at 64/255 then gives about 86.5, and the tolerance absorbs the last rounding.
            const double r2 = std::round(over(b.r, h.r, 128 / 255.0));
            EXPECT_NEAR(got.r, over(r2, t.r, 64 / 255.0), 1.0);
            const double g2 = std::round(over(b.g, h.g, 128 / 255.0));
            EXPECT_NEAR(got.g, over(g2, t.g, 64 / 255.0), 1.0);
        }
    }
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);
}

TEST_F(ScreenShooterTest, StaticFormsRenderAtTheirOwnSize) {
    Camera* camera = MakeCamera(3);
    const auto whole = ScreenShooter::TakePhoto(camera, 30, 20);
    EXPECT_EQ(whole->width(), 30);
    EXPECT_EQ(whole->format(), engine::TextureFormat::ARGB32);
    EXPECT_EQ(At(*whole, 29, 19), Pattern(29, 19, 3));

    // The fractional width is cut, not rounded: 10.9 gives 10 columns. The last texel of the part,
    // (9, 5), comes from (4 + 9, 5 + 5) = (13, 10) in the frame.
    const auto part = ScreenShooter::TakePhoto(camera, 30, 20, engine::Rect(4, 5, 10.9f, 6));
    EXPECT_EQ(part->width(), 10);
    EXPECT_EQ(part->height(), 6);
    EXPECT_EQ(At(*part, 0, 0), Pattern(4, 5, 3));
    EXPECT_EQ(At(*part, 9, 5), Pattern(13, 10, 3));
    EXPECT_EQ(log.Logged(engine::LogType::Log), std::vector<std::string>{" (engine.Texture2D)"});
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);

    // A rectangle that leaves the frame is refused, not clipped: 25 + 10 = 35 passes the width of
    // 30. The live count below shows that a throw leaves nothing borrowed.
    EXPECT_THROW(ScreenShooter::TakePhoto(camera, 30, 20, engine::Rect(25, 0, 10, 5)),
                 engine::ArgumentError);
    EXPECT_THROW(ScreenShooter::TakePhoto(camera, 30, 20, engine::Rect(-1, 0, 4, 4)),
                 engine::ArgumentError);
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);
}

TEST_F(ScreenShooterTest, MissingCamerasAndEmptySizesRaise) {
    const ScreenShooter shooter(10, 10, engine::TextureFormat::ARGB32);
    EXPECT_THROW(shooter.TakePhoto(nullptr), engine::NullReferenceError);
    EXPECT_THROW(shooter.TakePhotoMultiCam({}), engine::ArgumentError);
    EXPECT_THROW(shooter.TakePhotoMultiCam({engine::Handle<Camera>()}), engine::NullReferenceError);
    // Building a shooter with width 0 is accepted; the error comes when it takes a photo.
    const ScreenShooter empty(0, 10, engine::TextureFormat::ARGB32);
    EXPECT_THROW(empty.TakePhoto(MakeCamera(0)), engine::ArgumentError);
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);
}

struct JpegSize {
    int width = 0;
    int height = 0;
};

// Decodes all rows although just the size is returned, so the compressed data is exercised too.
// The size stays 0 by 0 unless the header was read.
JpegSize DecodeJpeg(const std::vector<uint8_t>& bytes) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    JpegSize size;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
        // This call fills in the output dimensions and component count, so the row buffer cannot
        // be sized earlier. A width of 48 with 3 components needs 144 bytes.
        jpeg_start_decompress(&info);
        std::vector<uint8_t> row(info.output_width * info.output_components);
        // libjpeg advances output_scanline as rows are read. All rows must be consumed before
        // jpeg_finish_decompress, which treats an early end as an error.
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
        }
        size = {static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return size;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ScreenShooterTest, TakeWritesAJpegIntoAFolderItCreates) {
    const ScreenShooter shooter(48, 32, engine::TextureFormat::RGB24);
    const fs::path path = folder / "shots" / "deep" / "a.jpg";
    ASSERT_TRUE(shooter.Take(MakeCamera(4), path.string()));
    const JpegSize size = DecodeJpeg(ReadAll(path));
    EXPECT_EQ(size.width, 48);
    EXPECT_EQ(size.height, 32);
    Camera* second = MakeCamera(5, 100);
    ASSERT_TRUE(shooter.TakeMultiCam({engine::HandleOf(MakeCamera(4)), engine::HandleOf(second)},
                                     path.string()));  // replaces the file
    EXPECT_EQ(DecodeJpeg(ReadAll(path)).width, 48);
}

TEST_F(ScreenShooterTest, SaveTextureToLocalWritesAPngBitExact) {
    Texture2D texture(5, 3, engine::TextureFormat::ARGB32, false);
    std::vector<Color32> texels;
    // Alpha runs from 0 to 140. Texel 0 is fully transparent yet has green 255 and blue 7, so an
    // encoder that multiplied colour by alpha would be caught.
    for (int i = 0; i < 15; ++i) {
        texels.emplace_back(static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i), 7,
                            static_cast<uint8_t>(i * 10));
    }
    texture.SetPixels32(texels);
    const fs::path path = folder / "out" / "t.png";
    ScreenShooter::SaveTextureToLocal(path.string(), &texture, false);
    const std::vector<uint8_t> bytes = ReadAll(path);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
    ASSERT_EQ(image.width, 5u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Texture row 0 is the bottom one, so texture (0, 0) is found at ((2 - 0) * 5 + 0) * 4
            // = byte 40 of the decoded picture.
            const uint8_t* p = &rgba[static_cast<size_t>(((2 - y) * 5 + x) * 4)];  // top row first
            EXPECT_EQ(Color32(p[0], p[1], p[2], p[3]), texels[static_cast<size_t>(y * 5 + x)]);
        }
    }
}

// The parent of the target path is a regular file, so no folder can be made there, whatever rights
// the test runs with.
TEST_F(ScreenShooterTest, UnwritablePathGivesFalseAnErrorLineAndNoFile) {
    { std::ofstream(folder / "file") << "a file, not a folder"; }
    const fs::path path = folder / "file" / "shot.jpg";
    const ScreenShooter shooter(8, 8, engine::TextureFormat::ARGB32);
    EXPECT_FALSE(shooter.Take(MakeCamera(0), path.string()));
    Texture2D texture(2, 2, engine::TextureFormat::ARGB32, false);
    ScreenShooter::SaveTextureToLocal(path.string(), &texture, true);
    EXPECT_EQ(log.Logged(engine::LogType::Error).size(), 2u);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);
}

// The texture is rewritten in place, so its pixels are taken before the call; read afterwards,
// both lists would match and hide the loss.
TEST_F(ScreenShooterTest, EncodeToJPGReturnsTheSameTextureAfterALossyPass) {
    const ScreenShooter shooter(16, 16, engine::TextureFormat::ARGB32);
    auto texture = shooter.TakePhoto(MakeCamera(6));
    const auto before = texture->GetPixels32();
    const auto same = shooter.EncodeToJPG(texture);
    EXPECT_EQ(same.get(), texture.get());
    EXPECT_EQ(same->width(), 16);
    const auto after = same->GetPixels32();
    int differ = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        // Green may drift by up to 24, but at least one texel has to change; a perfect match would
        // suggest that the JPEG pass was skipped.
        EXPECT_NEAR(after[i].g, before[i].g, 24);
        differ += after[i] != before[i] ? 1 : 0;
    }
    EXPECT_GT(differ, 0);  // lossy
}

TEST_F(ScreenShooterTest, FullScreenMovieAsksForBlackFittedAndOnlyMode1IgnoresTouches) {
    engine::DeviceProfile profile = engine::DeviceProfile::current();
    // The folders are set before streamingAssetsPath is read, so the movie lands under the test's
    // own folder, and the changed profile is then made current.
    profile.SetFolders(folder / "package", folder / "data");
    engine::DeviceProfile::SetCurrent(profile);
    const fs::path movie = fs::path(profile.streamingAssetsPath) / "intro.mv";
    fs::create_directories(movie.parent_path());
    {
        const auto bytes = movie_testing::MakeMovie(100, 10, 1);
        std::ofstream(movie, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    namespace md = middleware::media;
    for (int mode : {0, 1, 2}) {
        log.messages.clear();
        MoviePlayer::PlayFullScreenMovie("intro.mv", mode);
        EXPECT_EQ(log.Logged(engine::LogType::Log),
                  std::vector<std::string>{"playermovie:intro.mv"});
        const auto& request = *md::FullScreenMovie::lastRequest();
        EXPECT_EQ(request.path, "intro.mv");
        EXPECT_EQ(request.background, engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(request.scalingMode, md::FullScreenMovieScalingMode::AspectFit);
        EXPECT_EQ(request.controlMode, mode == 1 ? md::FullScreenMovieControlMode::Hidden
                                                 : md::FullScreenMovieControlMode::CancelOnInput);
        // Eight steps of 0.02 s give the movie 0.16 s to reach Playing. A touch before that would
        // say nothing about how the mode treats input.
        for (int i = 0; i < 8; ++i) {
            engine::FrameLoop::Step(0.02f);
            engine::Input::EndFrame();
        }
        ASSERT_EQ(md::FullScreenMovie::player()->status(), md::MovieStatus::Playing) << mode;
        engine::Input::BeginTouch(1, engine::Vector2(10, 10));
        engine::FrameLoop::Step(0.02f);
        engine::Input::EndFrame();
        engine::Input::EndTouch(1);
        engine::FrameLoop::Step(0.02f);
        engine::Input::EndFrame();
        EXPECT_EQ(md::FullScreenMovie::isPlaying(), mode == 1) << mode;
    }
    // One cancel each from modes 0 and 2. The mode 1 movie is still playing when mode 2 starts,
    // and replacing it is not counted.
    EXPECT_EQ(md::FullScreenMovie::cancelCount(), 2);
}

}  // namespace

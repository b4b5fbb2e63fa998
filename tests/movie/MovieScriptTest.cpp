// The screen shooter and the movie components as scripts see them after the registry's pass:
// the shooter's constructor, its three TakePhoto forms and their argument errors, the
// four-argument form's log line; MoviePackUI's state callback from a script function with a
// status enum object, the checked state, and the movie runtime's tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/present/movie/MoviePackUI.h"
#include "host/registry/LuaBinder.h"
#include "platform/core/SceneObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Screen.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexturePool.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/media/MovieFixtures.h"
#include "tests/media/MovieTestFixture.h"
#include "tests/support/DocExamples.h"
#include "tests/support/LogRecorder.h"

namespace {

namespace fs = std::filesystem;

// Runs Lua chunks against the bound screen shooter and movie pack and reads the results back as
// text. SetUp makes a camera that clears to red and a MoviePackUI, and hands both to the scripts
// as the globals cam and pack. Run executes a chunk, Eval returns the value of an expression as a
// string and ErrorOf returns the message of a failing chunk, so expectations are written as Lua
// text. The movie test steps frames between two chunks to let script callbacks run.
class MovieScriptTest : public movie_testing::MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        // Starts from an empty pool, so a live count of 0 at the end of a test speaks for that
        // test alone.
        engine::RenderTexturePool::Reset();
        engine::Screen::Configure(64, 32, engine::ScreenOrientation::LandscapeLeft, 160.0f);
        engine::DeviceProfile profile = engine::DeviceProfile::current();
        profile.SetFolders(folder / "package", folder / "data");
        engine::DeviceProfile::SetCurrent(profile);
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());

        auto cameraObject = engine::SceneObject::Create("Camera");
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        auto movieObject = engine::SceneObject::Create("Movie");
        movieObject->AddComponent<engine::RectTransform>();
        movieObject->AddComponent<engine::Image>();
        pack = movieObject->AddComponent<MoviePackUI>();
        // Holds the owners of the raw camera and pack pointers, which would otherwise dangle when
        // this function returns.
        objects = {cameraObject, movieObject};
        Chunks().SetGlobal("cam", camera);
        Chunks().SetGlobal("pack", pack);
        log.Start();
    }
    void TearDown() override {
        // The Lua state goes first, while the objects behind its cam and pack globals still exist.
        state_.reset();
        engine::RenderTexturePool::Reset();
        MovieTest::TearDown();
    }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    // Built anew for each call around the current state, so it can be used only between SetUp and
    // TearDown.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=movie"}; }

    std::unique_ptr<engine::LuaState> state_;
    engine::Camera* camera = nullptr;
    MoviePackUI* pack = nullptr;
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    test_support::LogRecorder log;
};

TEST_F(MovieScriptTest, ScreenShooterTakesPhotosInItsThreeForms) {
    // The size and format given here apply to photos taken through the object; the static forms
    // below pass their own size.
    Run("shooter = ScreenShooter.New(10, 8, engine.TextureFormat.ARGB32)");
    EXPECT_EQ(Eval("shooter:TakePhoto(cam).width"), "10");
    EXPECT_EQ(Eval("shooter:TakePhoto(cam).format == engine.TextureFormat.ARGB32"), "true");
    EXPECT_EQ(Eval("ScreenShooter.TakePhoto(cam, 20, 6).width"), "20");
    // The rectangle lies inside the 20 by 6 picture, reaching to 7 across and 5 up. The photo
    // takes the rectangle's size, not the picture's.
    Run("part = ScreenShooter.TakePhoto(cam, 20, 6, engine.Rect.New(2, 1, 5, 4))");
    EXPECT_EQ(Eval("part.width .. 'x' .. part.height"), "5x4");
    // The newest log line equals the photo's own text form, which ties the line to the
    // four-argument call just made.
    EXPECT_EQ(log.Logged(engine::LogType::Log).back(), Eval("part"));
    EXPECT_EQ(Eval("shooter:TakePhotoMultiCam({ cam, cam }).height"), "8");
    // The two argument errors are compared whole, while the later ones are searched for a phrase,
    // so text around that phrase may vary.
    EXPECT_EQ(ErrorOf("ScreenShooter.New(10, 8)"),
              "invalid arguments to ctor method: ScreenShooter.New");
    EXPECT_EQ(ErrorOf("ScreenShooter.TakePhoto(cam, 1, 2, engine.Rect.New(0, 0, 1, 1), 5)"),
              "invalid arguments to method: ScreenShooter.TakePhoto");
    EXPECT_NE(ErrorOf("shooter:TakePhotoMultiCam({})").find("the camera list is empty"),
              std::string::npos);
    EXPECT_NE(ErrorOf("shooter:TakePhoto(nil)"), "");
    EXPECT_NE(ErrorOf("ScreenShooter.New(0, 8, engine.TextureFormat.RGB24):TakePhoto(cam)")
                  .find("must be at least 1"),
              std::string::npos);
    // Covers the failing calls too: a temporary texture they left behind would be counted here.
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);
}

TEST_F(MovieScriptTest, MoviePackUIRunsAScriptFunctionForAState) {
    const fs::path bundles =
        fs::path(engine::DeviceProfile::current().streamingAssetsPath) / "AssetBundles";
    fs::create_directories(bundles);
    movie_testing::WriteArchive((bundles / "pack.zip").string(),
                                {{"intro", movie_testing::MakeMovie(2, 10, 1)}});
    // Callbacks, speed and frame drop are set before PlayPack, so they hold from the first frame
    // on. The counters are Lua globals, which lets the later Eval calls read them.
    Run(R"(
        pack.packPath = "pack.zip"
        pack.movieName = "intro"
        ended, prepared = 0, nil
        pack:SetPlayerStatusCallback(middleware.media.MovieStatus.PlayEnd, function() ended = ended + 1 end)
        pack:SetPackTotalTimeCallback(function(total) prepared = total end)
        pack:SetMaxFrameDrop(middleware.media.MaxFrameDrop.Two)
        pack:SetSpeed(2)
        pack:PlayPack()
    )");
    // Twelve steps of 0.05 seconds make 0.6 seconds, enough for a movie of 0.2 seconds played at
    // double speed, with frames to spare for binding and decoding.
    for (int i = 0; i < 12; ++i) {
        Step(0.05f);
    }
    // Several frames pass after the end is reached, so a 1 also shows that the callback is not
    // repeated in each of them.
    EXPECT_EQ(Eval("ended"), "1");
    // The speed of 2 does not shorten the reported total: it is still 2 frames over 10 per second.
    // Rounding to three digits hides the difference between a float 0.2 and Lua's double.
    EXPECT_EQ(Eval("string.format('%.3f', prepared)"), "0.200");
    EXPECT_EQ(Eval("pack:GetPackTotalTime() > 0.19"), "true");
    EXPECT_EQ(Eval("pack.maxFrameDrop:ToInt()"), "2");
    // IntToEnum makes an enum object from 10 without complaint; the range is checked when the
    // callback is set.
    EXPECT_NE(ErrorOf("pack:SetPlayerStatusCallback(middleware.media.MovieStatus.IntToEnum(10), "
                      "function() end)")
                  .find("outside 0..9"),
              std::string::npos);
    EXPECT_NE(ErrorOf("pack:SetPlayerStatusCallback(6, function() end)"), "");  // numbers refused
    Run("pack:StopPack()");
    EXPECT_EQ(pack->binder(), nullptr);
    EXPECT_EQ(Eval("middleware.media.MovieStatus.ReadyForRendering:ToInt()"), "9");
}

TEST_F(MovieScriptTest, TheDocsExamplesRunAsWritten) {
    const auto shooter =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/capture.md", "lua example=shooter");
    // Exactly one block must carry the tag, so a renamed or doubled example fails here instead of
    // being skipped.
    ASSERT_EQ(shooter.size(), 1u);
    Run(shooter[0]);
    EXPECT_EQ(engine::RenderTexturePool::liveCount(), 0);

    const fs::path bundles =
        fs::path(engine::DeviceProfile::current().streamingAssetsPath) / "AssetBundles";
    // The archive and movie names have to match those the docs script asks for, as the script runs
    // unchanged.
    movie_testing::WriteArchive((bundles / "pack.zip").string(),
                                {{"intro", movie_testing::MakeMovie(3, 30, 1)}});
    const auto pack =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/movies.md", "lua example=pack");
    ASSERT_EQ(pack.size(), 1u);
    Run(pack[0]);
    // The movie lasts 0.1 seconds and the steps add up to 0.6, which leaves room for loading.
    for (int i = 0; i < 12; ++i) {
        Step(0.05f);
    }
    // The local list of docs blocks hides the fixture's member of the same name, hence the
    // explicit this.
    EXPECT_EQ(this->pack->player()->status(), middleware::media::MovieStatus::PlayEnd);
}

}  // namespace

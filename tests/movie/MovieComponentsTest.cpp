// The movie components on the virtual clock: MoviePackUI's archive path choice, binding, state
// callbacks, total time, stop and the checks of its decisions; MovieEffect and MovieEffectUI
// with text assets; MovieAniCtrl over movie materials.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/present/movie/MovieAniCtrl.h"
#include "host/present/movie/MovieEffect.h"
#include "host/present/movie/MoviePackUI.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/jobs/NativeMemory.h"
#include "platform/jobs/PinTable.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/media/MovieFixtures.h"
#include "tests/media/MovieTestFixture.h"
#include "tests/support/LogRecorder.h"

namespace {

namespace fs = std::filesystem;
namespace md = middleware::media;
using md::MovieStatus;
using movie_testing::FrameColor;
using movie_testing::MakeMovie;

// Runs the movie components frame by frame against small generated movies, which reach a
// MoviePackUI through archives in two bundle folders and the other components through text assets
// or raw bytes. Most tests build a component, start it, step until its player reaches a state, and
// then check the state, the total time or a count of live resources. Total time also tells which
// movie was bound, since it is the frame count divided by the rate. The fixture redirects the
// device folders before it creates or uses the bundle folders.
class MovieComponentsTest : public movie_testing::MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        // The profile is copied, changed and set again, so its other values stay as they were.
        // This has to come before the two create_directories calls, whose paths are read from the
        // current profile.
        engine::DeviceProfile profile = engine::DeviceProfile::current();
        profile.SetFolders(folder / "package", folder / "data");
        engine::DeviceProfile::SetCurrent(profile);
        fs::create_directories(localBundles());
        fs::create_directories(persistentBundles());
        // Started last, so the recorder holds what the tests cause and not the messages of this
        // preparation.
        log.Start();
    }

    fs::path localBundles() const {
        return fs::path(engine::DeviceProfile::current().streamingAssetsPath) / "AssetBundles";
    }
    fs::path persistentBundles() const {
        return fs::path(engine::DeviceProfile::current().persistentDataPath) / "AssetBundles";
    }
    // A MoviePackUI on an interface object, awake, with packPath and movieName set.
    MoviePackUI* Pack(std::string packPath = "movies/pack.zip", std::string name = "intro") {
        auto object = engine::SceneObject::Create("Movie");
        object->AddComponent<engine::RectTransform>();
        object->AddComponent<engine::Image>();
        auto* pack = object->AddComponent<MoviePackUI>();
        // The target is given explicitly as the Image added above, so the pack has a graphic to
        // draw on.
        pack->set_target(engine::HandleOf<engine::Graphic>(object->GetComponent<engine::Image>()));
        pack->packPath = std::move(packPath);
        pack->movieName = std::move(name);
        // The fixture shares ownership of the object, which keeps the returned raw pointer usable
        // after this function ends. The newest object is objects.back(), and the destroy test
        // relies on that.
        objects.push_back(object);
        return pack;
    }
    // Takes no step if the status is already reached and at most the given number otherwise. The
    // ASSERT leaves only this helper, so a calling test carries on after a failure here.
    void StepUntil(MoviePackUI* pack, MovieStatus status, int frames = 20) {
        for (int i = 0; i < frames && pack->player()->status() != status; ++i) {
            Step();
        }
        ASSERT_EQ(pack->player()->status(), status);
    }
    // Actions for different states compare unequal: each has a target of its own.
    MoviePackUI::StatusAction Record(int state) {
        // The marker's address serves as the action's target. State -1 maps to index 0, 9 to 10
        // and 1000 to 1001, so the values used here get different addresses, while two calls with
        // the same state give actions that compare equal.
        return MoviePackUI::StatusAction::FromFunctor(
            [this, state] { calls.emplace_back(state, Frame()); },
            &markers[static_cast<size_t>(state + 1) % markers.size()]);
    }

    test_support::LogRecorder log;
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    std::vector<std::pair<int, int>> calls;  // state, frame
    // Only the addresses of the elements matter; their contents are never read.
    std::array<char, 1024> markers{};
};

TEST_F(MovieComponentsTest, ArchiveBindsFromThePersistentCopyWhenThereIsOne) {
    movie_testing::WriteArchive((localBundles() / "movies/pack.zip").string(),
                                {{"intro", MakeMovie(2, 10, 1)}});
    // The first pass has the local archive alone, the second has both. The two movies differ in
    // length, 2 frames against 5 at 10 per second, so a total of 0.2 or 0.5 seconds proves which
    // file was really opened.
    for (bool persistentCopy : {false, true}) {
        if (persistentCopy) {
            fs::create_directories(persistentBundles() / "movies");
            movie_testing::WriteArchive((persistentBundles() / "movies/pack.zip").string(),
                                        {{"intro", MakeMovie(5, 10, 1)}});
        }
        // Drops the first pass's lines, because the comparison below expects exactly the three
        // lines of one PlayPack.
        log.messages.clear();
        MoviePackUI* pack = Pack();
        pack->PlayPack();
        const std::string persistent = (persistentBundles() / "movies/pack.zip").string();
        const std::string local = (localBundles() / "movies/pack.zip").string();
        const std::vector<std::string> expected = {
            "persisten path : " + persistent, "localPath : " + local,
            persistentCopy ? "use persistent path" : "use local path"};
        // Checked before any Step: the path is chosen and logged inside PlayPack itself.
        EXPECT_EQ(log.Logged(engine::LogType::Log), expected);
        StepUntil(pack, MovieStatus::Playing);
        EXPECT_FLOAT_EQ(pack->GetPackTotalTime(), persistentCopy ? 0.5f : 0.2f);
    }
}

TEST_F(MovieComponentsTest, TotalTimeIsFramesOverRateOnceTheHeaderIsRead) {
    movie_testing::WriteArchive((localBundles() / "pack.zip").string(),
                                {{"long", MakeMovie(300, 30, 1)}});
    MoviePackUI* pack = Pack("pack.zip", "long");
    // Zero stands for a length not known yet, before playing as well as while the header is being
    // decoded.
    EXPECT_EQ(pack->GetPackTotalTime(), 0.0f);
    pack->PlayPack();
    Step();  // bound, the header being decoded
    EXPECT_EQ(pack->player()->status(), MovieStatus::DecodingHeader);
    EXPECT_EQ(pack->GetPackTotalTime(), 0.0f);
    Step();
    EXPECT_EQ(pack->player()->status(), MovieStatus::WaitingPrep);
    // 300 frames at 30 per second make 10 seconds, known as soon as the header is done and before
    // playback starts.
    EXPECT_EQ(pack->GetPackTotalTime(), 10.0f);
}

TEST_F(MovieComponentsTest, EachStateCallbackRunsInTheFrameItsStateIsEntered) {
    movie_testing::WriteArchive((localBundles() / "pack.zip").string(),
                                {{"intro", MakeMovie(2, 10, 1)}});
    MoviePackUI* pack = Pack("pack.zip");
    // Registers all ten states, including those a normal run must not enter.
    for (int state = 0; state < 10; ++state) {
        pack->SetPlayerStatusCallback(static_cast<MovieStatus>(state), Record(state));
    }
    std::vector<std::pair<MovieStatus, int>> entered;
    pack->PlayPack();
    for (int i = 0; i < 12; ++i) {
        const MovieStatus before = pack->player()->status();
        // A step of 0.1 seconds is one frame of this 10 per second movie.
        Step(0.1f);
        if (pack->player()->status() != before) {
            entered.emplace_back(pack->player()->status(), Frame());
        }
    }
    // Each frame's update enters one state, so the walk above sees every entry.
    ASSERT_EQ(entered.size(), calls.size());
    // Compares the state and also the frame number, so a callback that came one update late would
    // fail.
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], std::make_pair(static_cast<int>(entered[i].first), entered[i].second));
    }
    // The run order is not the numeric order, since 9 comes between 4 and 5. States 0, 7 and 8
    // have callbacks too, and their absence here shows that a run to the end enters none of them.
    const std::vector<int> order = {1, 2, 3, 4, 9, 5, 6};
    std::vector<int> states;
    for (auto [state, frame] : calls) {
        states.push_back(state);
    }
    EXPECT_EQ(states, order);
}

// Nothing is played here. The test looks only at the slot for state 6, which both setters write:
// the later one wins, and removing the status callback clears the slot.
TEST_F(MovieComponentsTest, PlayEndHandlerAndStateSixCallbackReplaceEachOther) {
    MoviePackUI* pack = Pack();
    pack->SetPlayerStatusCallback(MovieStatus::PlayEnd, Record(1));
    pack->SetPlayEndHandler(Record(2));
    EXPECT_EQ(pack->statusAction(6), Record(2));
    pack->SetPlayerStatusCallback(MovieStatus::PlayEnd, Record(3));
    EXPECT_EQ(pack->statusAction(6), Record(3));
    pack->RemovePlayerStatusCallback(MovieStatus::PlayEnd);
    EXPECT_TRUE(pack->statusAction(6).empty());
}

TEST_F(MovieComponentsTest, TotalTimeCallbackReportsOnceToTheLastOneSet) {
    movie_testing::WriteArchive((localBundles() / "pack.zip").string(),
                                {{"intro", MakeMovie(6, 30, 1)}});
    MoviePackUI* pack = Pack("pack.zip");
    std::vector<std::pair<int, float>> reports;
    // Both callbacks are set before playing, so the second has to replace the first and not join
    // it.
    for (int which : {1, 2}) {
        pack->SetPackTotalTimeCallback(MoviePackUI::TotalTimeCallback::FromFunctor(
            [&reports, which](float total) { reports.emplace_back(which, total); }, this));
    }
    pack->PlayPack();
    StepUntil(pack, MovieStatus::PlayEnd, 40);
    ASSERT_EQ(reports.size(), 1u);
    // The first number names the callback and the second is 6 frames over 30 per second, 0.2
    // seconds.
    EXPECT_EQ(reports[0], std::make_pair(2, 0.2f));
    EXPECT_TRUE(pack->statusAction(3).empty());  // it removed itself
    // Playing the same pack again must not bring a second report, as the callback was used up by
    // the first run.
    pack->PlayPack();
    StepUntil(pack, MovieStatus::Playing, 40);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(MovieComponentsTest, FailedBindingEndsSilentlyAndLeavesThePlayerAlone) {
    MoviePackUI* pack = Pack("absent.zip");
    // Registered to prove it stays silent: a failed binding never gets as far as the player, so
    // the player's error state is not entered either.
    pack->SetPlayerStatusCallback(MovieStatus::Error, Record(7));
    pack->PlayPack();
    // Gives the binding several frames to fail in; the checks below look at what it leaves behind.
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    EXPECT_EQ(pack->player()->status(), MovieStatus::Stop);
    EXPECT_FALSE(pack->player()->hasMovie());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Logged(engine::LogType::Error).empty());
    // An id of 0 means that nothing is bound.
    EXPECT_EQ(pack->bindId(), 0u);
}

TEST_F(MovieComponentsTest, StopPackUnbindsAndStops) {
    movie_testing::WriteArchive((localBundles() / "pack.zip").string(),
                                {{"intro", MakeMovie(20, 10, 1)}});
    MoviePackUI* pack = Pack("pack.zip");
    pack->PlayPack();
    StepUntil(pack, MovieStatus::Playing);
    ASSERT_NE(pack->binder(), nullptr);
    EXPECT_EQ(pack->binder()->boundCount(), 1u);
    // Taken while the pack's binder is alive, so one fewer afterwards means it was disposed and
    // not merely forgotten.
    const int binders = md::FileSystemBinder::liveCount();
    pack->StopPack();
    EXPECT_EQ(pack->binder(), nullptr);
    EXPECT_EQ(md::FileSystemBinder::liveCount(), binders - 1);
    // The binder is gone at once, but the player passes through StopProcessing and needs one more
    // frame to reach Stop.
    EXPECT_EQ(pack->player()->status(), MovieStatus::StopProcessing);
    Step();
    EXPECT_EQ(pack->player()->status(), MovieStatus::Stop);
}

TEST_F(MovieComponentsTest, StatesAndIndicesOutsideTheirRangeRaiseAndChangeNothing) {
    MoviePackUI* pack = Pack();
    pack->SetPlayerStatusCallback(MovieStatus::Stop, Record(0));
    // Tries the values next to both ends of the valid range 0 to 9, and one far outside.
    for (int bad : {-1, 10, 1000}) {
        EXPECT_THROW(pack->SetPlayerStatusCallback(static_cast<MovieStatus>(bad), Record(bad)),
                     engine::ArgumentError);
        EXPECT_THROW(pack->RemovePlayerStatusCallback(static_cast<MovieStatus>(bad)),
                     engine::ArgumentError);
    }
    // The callback set earlier is still in its slot, so the refused calls did not write over it.
    EXPECT_EQ(pack->statusAction(0), Record(0));

    auto object = engine::SceneObject::Create("Ctrl");
    auto* ctrl = object->AddComponent<MovieAniCtrl>();
    auto* one = object->AddComponent<md::MovieMaterial>();
    // With one entry only index 0 is valid, so 1 tests the upper end and -1 the lower.
    ctrl->_movieArr = {engine::HandleOf(one)};
    EXPECT_THROW(ctrl->PlayMovie(1), engine::ArgumentError);
    EXPECT_THROW(ctrl->StopMovie(-1), engine::ArgumentError);
}

TEST_F(MovieComponentsTest, SecondPlayPackDropsTheFirstBindingAndItsRoutine) {
    movie_testing::WriteArchive((localBundles() / "pack.zip").string(),
                                {{"first", MakeMovie(3, 10, 1)}, {"second", MakeMovie(7, 10, 1)}});
    MoviePackUI* pack = Pack("pack.zip", "first");
    const int binders = md::FileSystemBinder::liveCount();
    // Holding the loads keeps the first binding unfinished, so the second PlayPack arrives while
    // it is still waiting.
    engine::LoadScheduler::SetHoldNewLoads(true);
    pack->PlayPack();
    Step();
    auto* firstBinder = pack->binder();
    pack->movieName = "second";
    pack->PlayPack();
    // The old pointer is used only as an address to compare, since its binder has been disposed by
    // now.
    EXPECT_NE(pack->binder(), firstBinder);
    EXPECT_EQ(md::FileSystemBinder::liveCount(), binders + 1);  // the first one disposed
    // Lets the held loads go. From here a routine left over from the first call would be able to
    // finish and hand its movie to the player.
    engine::LoadScheduler::SetHoldNewLoads(false);
    engine::LoadScheduler::ReleaseAll();
    StepUntil(pack, MovieStatus::Playing);
    // The second movie has 7 frames at 10 per second. The first would show as 0.3.
    EXPECT_FLOAT_EQ(pack->GetPackTotalTime(), 0.7f);
    // More frames, so that a late result of the first binding would have time to show.
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(pack->GetPackTotalTime(), 0.7f);  // the first never reached the player
}

TEST_F(MovieComponentsTest, TruncatedMovieReachesTheErrorState) {
    std::vector<uint8_t> movie = MakeMovie(4);
    // Only the movie's bytes are cut. The archive around them is written whole, so binding
    // succeeds and the fault appears when the player reads the movie.
    movie.resize(movie.size() / 2);
    movie_testing::WriteArchive((localBundles() / "pack.zip").string(), {{"intro", movie}});
    MoviePackUI* pack = Pack("pack.zip");
    pack->SetPlayerStatusCallback(MovieStatus::Error, Record(7));
    pack->PlayPack();
    StepUntil(pack, MovieStatus::Error);
    ASSERT_EQ(calls.size(), 1u);
    // StepUntil stops in the frame the state is reached, so an equal frame number means the
    // callback ran in that same frame.
    EXPECT_EQ(calls[0].second, Frame());
}

TEST_F(MovieComponentsTest, DestroyStopsThePackAndLetsTheArchiveGo) {
    movie_testing::WriteArchive((localBundles() / "pack.zip").string(),
                                {{"intro", MakeMovie(20, 10, 1)}});
    MoviePackUI* pack = Pack("pack.zip");
    // Set before the first Step, because start runs inside it and reads the flag there.
    pack->packPlayOnStart = true;
    Step();  // start plays the pack
    // Counted after start has created the binder, so destroying the object must bring the number
    // down by one.
    const int binders = md::FileSystemBinder::liveCount();
    StepUntil(pack, MovieStatus::Playing);
    engine::Object::DestroyImmediate(objects.back().get());
    EXPECT_EQ(md::FileSystemBinder::liveCount(), binders - 1);
}

std::shared_ptr<engine::TextAsset> MovieAsset(std::vector<uint8_t> bytes) {
    return std::make_shared<engine::TextAsset>("movie", std::move(bytes));
}

TEST_F(MovieComponentsTest, MovieEffectPlaysATextAssetOnItsRendererWithTheBytesPinned) {
    auto object = engine::SceneObject::Create("Effect");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    // The shared material starts without a texture, which makes it possible to see below whether
    // the effect wrote to it.
    renderer->set_sharedMaterial(
        std::make_shared<engine::Material>("Custom/Movie", nullptr, nlohmann::json::object()));
    auto* effect = object->AddComponent<MovieEffect>();
    effect->movie = MovieAsset(MakeMovie(3, 10, 1));
    // Counted before the first Step, so the difference is what the effect pins once it starts.
    const int64_t pins = engine::PinTable::Count();
    for (int i = 0; i < 8 && effect->player()->status() != MovieStatus::Playing; ++i) {
        Step();
    }
    ASSERT_EQ(effect->player()->status(), MovieStatus::Playing);
    // The player reads the asset's bytes in place, so they stay pinned as long as it plays.
    EXPECT_EQ(engine::PinTable::Count(), pins + 1);
    auto* texture = dynamic_cast<engine::Texture2D*>(renderer->material()->GetTexture("_MainTex"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixels32().front(), FrameColor(0));
    EXPECT_EQ(renderer->sharedMaterial()->GetTexture("_MainTex"), nullptr);  // the own copy only
    engine::Object::DestroyImmediate(object.get());
    // Destroying the effect has to release the pin, or the count would stay one too high.
    EXPECT_EQ(engine::PinTable::Count(), pins);
}

TEST_F(MovieComponentsTest, MovieEffectUIAddsAnImageOnlyWhenThereIsNeither) {
    // Taken before either component exists, as the base for the two block counts further down.
    const int64_t blocks = engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent);
    auto bare = engine::SceneObject::Create("Bare");
    bare->AddComponent<engine::RectTransform>();
    // This object has no Image, so adding the component creates one and makes it the target.
    auto* added = bare->AddComponent<MovieEffectUI>();
    auto* image = bare->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(added->target(), image);

    auto withImage = engine::SceneObject::Create("WithImage");
    withImage->AddComponent<engine::RectTransform>();
    withImage->AddComponent<engine::Image>();
    auto* kept = withImage->AddComponent<MovieEffectUI>();
    // An Image that was there before is neither doubled nor taken as the target.
    EXPECT_EQ(kept->target(), nullptr);
    EXPECT_EQ(withImage->GetComponents<engine::Image>().size(), 1u);

    added->movie = MovieAsset(MakeMovie(2, 10, 1));
    for (int i = 0; i < 8 && added->player()->status() != MovieStatus::Playing; ++i) {
        Step();
    }
    ASSERT_EQ(added->player()->status(), MovieStatus::Playing);
    // Playing costs one persistent block, which must be gone again after the object is destroyed.
    EXPECT_EQ(engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent), blocks + 1);
    ASSERT_NE(added->movieMaterial(), nullptr);
    EXPECT_EQ(image->material(), added->movieMaterial());
    // The image draws with a material belonging to the movie and not with the default one that
    // graphics share.
    EXPECT_NE(added->movieMaterial(), engine::Graphic::defaultGraphicMaterial());
    engine::Object::DestroyImmediate(bare.get());
    EXPECT_EQ(engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent), blocks);
    // Without movie the base starts with no data: nothing plays.
    EXPECT_EQ(kept->player()->status(), MovieStatus::Stop);
    EXPECT_FALSE(kept->player()->hasMovie());
}

TEST_F(MovieComponentsTest, MovieAniCtrlPlaysAndStopsTheMaterialAtAnIndex) {
    auto object = engine::SceneObject::Create("Ctrl");
    auto* first = object->AddComponent<md::MovieMaterial>();
    auto* second = object->AddComponent<md::MovieMaterial>();
    for (auto* movie : {first, second}) {
        // Keeps the Step below from starting both movies, so that whatever plays later was started
        // by the controller.
        movie->set_playOnStart(false);
        movie->player()->SetData(MakeMovie(20, 10, 1));
    }
    auto* ctrl = object->AddComponent<MovieAniCtrl>();
    ctrl->_movieArr = {engine::HandleOf(first), engine::HandleOf(second)};
    Step();
    ctrl->PlayMovie(1);
    // The state changes inside PlayMovie, with no Step between, and the other entry is untouched.
    EXPECT_EQ(second->player()->status(), MovieStatus::DecodingHeader);
    EXPECT_EQ(first->player()->status(), MovieStatus::Stop);
    Step();
    ctrl->StopMovie(1);
    EXPECT_EQ(second->player()->status(), MovieStatus::StopProcessing);
}

}  // namespace

// The movie player on the virtual clock: the ten states one a frame, frames after scaled time x
// speed, the frame-drop limit, the end, stop, bad data and the archive binder's requests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/middleware/media/MovieBinder.h"
#include "platform/middleware/media/MoviePlayer.h"
#include "tests/media/MovieFixtures.h"
#include "tests/media/MovieTestFixture.h"

namespace {

using middleware::media::FileSystemBinder;
using middleware::media::MaxFrameDrop;
using middleware::media::MoviePlayer;
using middleware::media::MovieStatus;
using movie_testing::FrameColor;
using movie_testing::MakeMovie;

// Drives players by hand, one Step per engine frame, and checks the states, pictures and errors
// that result. Recorded hooks a player's status callback to the entered list, which pairs each new
// state with the frame it came in, so tests can compare whole walks. Players made in one test
// share that list, with nothing to tell them apart. ToPlaying skips the preparation states, after
// which the step lengths alone decide the frame shown.
class MoviePlayerTest : public movie_testing::MovieTest {
protected:
    std::shared_ptr<MoviePlayer> Recorded() {
        auto player = MoviePlayer::Create();
        player->SetStatusChangeCallback(MoviePlayer::StatusChangeCallback::FromFunctor(
            [this](MovieStatus status) { entered.emplace_back(status, Frame()); }, this));
        return player;
    }
    // Steps until the player plays (or at most 10 frames).
    void ToPlaying(MoviePlayer& player) {
        // Start already enters DecodingHeader and five steps lead from there to Playing, so ten
        // leave room without looping forever on a player that fails.
        for (int i = 0; i < 10 && player.status() != MovieStatus::Playing; ++i) {
            Step();
        }
        // A fatal assertion returns from this helper only; the calling test goes on.
        ASSERT_EQ(player.status(), MovieStatus::Playing);
    }
    engine::Color32 Shown(const MoviePlayer& player) {
        // Fixture pictures are one solid colour, so a single texel identifies the frame. A texture
        // must exist by now, as the pointer is not checked.
        return player.frameTexture()->GetPixels32().front();
    }
    std::vector<std::pair<MovieStatus, int>> entered;  // state, frame entered
};

TEST_F(MoviePlayerTest, WalksOneStateAFrameIntoPlayingAndEnds) {
    auto player = Recorded();
    player->SetData(MakeMovie(3, 10, 1));
    const int start = Frame();
    player->Start();
    EXPECT_EQ(player->movieInfo(), nullptr);
    // Five steps match the five states after DecodingHeader, which Start entered inside its own
    // call.
    for (int i = 0; i < 5; ++i) {
        Step(0.01f);
    }
    ASSERT_EQ(player->status(), MovieStatus::Playing);
    ASSERT_NE(player->movieInfo(), nullptr);
    EXPECT_EQ(player->movieInfo()->totalFrames, 3u);
    EXPECT_EQ(Shown(*player), FrameColor(0));
    const std::vector<std::pair<MovieStatus, int>> walk = {
        {MovieStatus::DecodingHeader, start},
        {MovieStatus::WaitingPrep, start + 1},
        {MovieStatus::Prep, start + 2},
        {MovieStatus::Ready, start + 3},
        {MovieStatus::ReadyForRendering, start + 4},
        {MovieStatus::Playing, start + 5}};
    EXPECT_EQ(entered, walk);

    Step(0.1f);  // 0.1 s of 10 frames a second: frame 1
    EXPECT_EQ(player->currentFrame(), 1);
    EXPECT_EQ(Shown(*player), FrameColor(1));
    // The clock runs from the entry into Playing. If the 0.05 s of preparation counted, this step
    // would reach 0.3 s and end the movie instead of showing frame 2.
    Step(0.15f);  // 0.25 s: frame 2
    EXPECT_EQ(player->currentFrame(), 2);
    Step(0.05f);  // 0.3 s: past the last frame
    EXPECT_EQ(player->status(), MovieStatus::PlayEnd);
    EXPECT_EQ(entered.back(), std::make_pair(MovieStatus::PlayEnd, Frame()));
}

TEST_F(MoviePlayerTest, SpeedAndTimeScaleScaleTheClock) {
    auto player = Recorded();
    player->SetData(MakeMovie(20, 10, 1));
    player->Start();
    ToPlaying(*player);
    player->SetSpeed(2.0f);
    // 0.1 s x speed 2 x 10 frames a second moves two frames on.
    Step(0.1f);
    EXPECT_EQ(player->currentFrame(), 2);
    engine::Time::set_timeScale(0.5f);
    Step(0.2f);  // 0.1 scaled seconds x 2
    EXPECT_EQ(player->currentFrame(), 4);
    player->SetSpeed(-1.0f);  // holds the picture
    Step(0.1f);
    EXPECT_EQ(player->currentFrame(), 4);
    EXPECT_THROW(player->SetSpeed(std::numeric_limits<float>::quiet_NaN()), engine::ArgumentError);
    // The time scale belongs to the engine, not to the player, so it is put back by hand.
    engine::Time::set_timeScale(1.0f);
}

TEST_F(MoviePlayerTest, FrameDropLimitsTheFramesSkippedInOneUpdate) {
    for (auto [drop, expected] :
         {std::pair{MaxFrameDrop::Disabled, 1}, std::pair{MaxFrameDrop::Two, 3},
          std::pair{MaxFrameDrop::Infinite, 8}}) {
        auto player = Recorded();
        player->SetData(MakeMovie(20, 100, 1));
        player->SetMaxFrameDrop(drop);
        player->Start();
        ToPlaying(*player);
        // At 100 frames a second 0.085 s is 8.5 frames, so frame 8 is due, half a frame clear of
        // rounding. Disabled moves one frame on, Two skips two and shows the third, and Infinite
        // goes straight to 8.
        Step(0.085f);  // one update eight frames on: shown within the limit
        EXPECT_EQ(player->currentFrame(), expected) << static_cast<int>(drop);
    }
}

TEST_F(MoviePlayerTest, StopEntersStopProcessingThenStop) {
    auto player = Recorded();
    player->SetData(MakeMovie(5));
    player->Start();
    ToPlaying(*player);
    // Drops the walk into Playing so that the list holds only what Stop causes.
    entered.clear();
    player->Stop();
    EXPECT_EQ(player->status(), MovieStatus::StopProcessing);
    Step();
    EXPECT_EQ(player->status(), MovieStatus::Stop);
    EXPECT_EQ(player->movieInfo(), nullptr);
    // StopProcessing is entered inside the Stop call, one frame before the step that enters Stop.
    const std::vector<std::pair<MovieStatus, int>> stop = {
        {MovieStatus::StopProcessing, Frame() - 1}, {MovieStatus::Stop, Frame()}};
    EXPECT_EQ(entered, stop);
    player->Stop();  // stopped already: nothing
    EXPECT_EQ(entered.size(), 2u);
    player->Start();  // plays again from the start
    EXPECT_EQ(player->status(), MovieStatus::DecodingHeader);
}

TEST_F(MoviePlayerTest, BadDataEndsInError) {
    std::vector<uint8_t> truncated = MakeMovie(4);
    // Losing three bytes makes the last frame's table length run past the end of the data.
    truncated.resize(truncated.size() - 3);
    // The second frame is not a picture.
    const std::vector<uint8_t> badPicture = middleware::media::WriteMovie(
        {4, 2, 0, 30, 1}, {movie_testing::FramePicture(4, 2, 0), std::vector<uint8_t>(40, 0x89)});
    // The number beside each movie only labels failure output; both movies must reach the same
    // state.
    for (auto [bytes, errorAfter] : {std::pair{truncated, 1}, std::pair{badPicture, 0}}) {
        auto player = Recorded();
        player->SetData(bytes);
        player->Start();
        for (int i = 0; i < 10 && player->status() != MovieStatus::Error; ++i) {
            // At 30 frames a second this is 1.5 frames, so one step in Playing is enough to make
            // the unreadable second picture due.
            Step(0.05f);
        }
        EXPECT_EQ(player->status(), MovieStatus::Error) << errorAfter;
        Step();
        EXPECT_EQ(player->status(), MovieStatus::Error);  // stays
    }
    auto none = Recorded();
    none->Start();  // no movie: nothing happens
    EXPECT_EQ(none->status(), MovieStatus::Stop);
}

TEST_F(MoviePlayerTest, AddressFormReadsTheCallersMemory) {
    // Declared before the player and so destroyed after it, which keeps the memory valid for as
    // long as the test holds the player.
    const std::vector<uint8_t> bytes = MakeMovie(2, 10, 1);
    auto player = Recorded();
    player->SetData(bytes.data(), bytes.size());
    player->Start();
    ToPlaying(*player);
    EXPECT_EQ(Shown(*player), FrameColor(0));
}

TEST_F(MoviePlayerTest, BinderBindsInALaterFrameAndTheMovieOutlivesTheBind) {
    const auto archive = (folder / "pack.zip").string();
    movie_testing::WriteArchive(archive, {{"intro", MakeMovie(2, 10, 1)}});
    auto binder = FileSystemBinder::Create();
    // Must come before BindFile, since the hold applies to new loads; otherwise the two steps
    // below could finish the request.
    engine::LoadScheduler::SetHoldNewLoads(true);
    auto request = binder->BindFile(archive);
    Step();
    Step();
    EXPECT_FALSE(request->isDone());  // held
    engine::LoadScheduler::Release(*request);
    EXPECT_FALSE(request->isDone());  // never inside the call
    Step();
    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->isError());
    EXPECT_NE(request->bindId(), 0u);
    engine::LoadScheduler::SetHoldNewLoads(false);

    auto player = Recorded();
    player->SetFile(*binder, "intro");
    // The first Unbind uses up the id, so a second one with the same id reports false.
    EXPECT_TRUE(binder->Unbind(request->bindId()));
    EXPECT_FALSE(binder->Unbind(request->bindId()));
    binder->Dispose();
    player->Start();
    ToPlaying(*player);  // the bytes were read at SetFile

    auto missing = Recorded();
    // SetFile itself does not report the unknown name; the failure shows as a state once the
    // player is started and stepped.
    missing->SetFile(*binder, "nothing");
    missing->Start();
    Step();
    EXPECT_EQ(missing->status(), MovieStatus::Error);
}

TEST_F(MoviePlayerTest, BindsThatCannotOpenEndInError) {
    auto binder = FileSystemBinder::Create();
    auto missing = binder->BindFile((folder / "none.zip").string());
    // The braces around the stream close it, so the text is on disk before the bind looks at it.
    const auto notZip = folder / "text.zip";
    { std::ofstream(notZip) << "not a zip"; }
    auto bad = binder->BindFile(notZip.string());
    // A binder of its own, so that disposing it leaves the other two requests alone.
    auto late = FileSystemBinder::Create();
    movie_testing::WriteArchive((folder / "ok.zip").string(), {{"m", MakeMovie(1)}});
    auto disposed = late->BindFile((folder / "ok.zip").string());
    // The archive is valid and the bind still pending, so disposing is what makes this request
    // fail.
    late->Dispose();
    Step();
    for (const auto* request : {missing.get(), bad.get(), disposed.get()}) {
        EXPECT_TRUE(request->isDone());
        EXPECT_TRUE(request->isError());
        EXPECT_EQ(request->bindId(), 0u);
    }
    EXPECT_EQ(binder->boundCount(), 0u);
}

}  // namespace

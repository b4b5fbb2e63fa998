/*
 * Keeps one process-wide record of the latest request, its player and the number of cancels. Play
 * stores the request, stops the player before it, reads the whole file into memory and starts a
 * fresh player. From then on a loop step checks the input ahead of the components' update and
 * stops the movie in the one mode that allows it. A stopped or ended player stays in the record,
 * so whether a movie plays is read from its status, not from the player being there.
 */
#include "platform/middleware/media/FullScreenMovie.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <typeinfo>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LoopInsert.h"
#include "platform/device/Input.h"
#include "platform/middleware/media/MovieBinder.h"

namespace middleware::media {

namespace {

struct InputTag {};

struct State {
    std::optional<FullScreenMovieRequest> request;
    std::shared_ptr<MoviePlayer> player;
    int32_t cancels = 0;
};

State& Current() {
    static State state;
    return state;
}

// The whole file, or nothing when it cannot be read or is larger than a movie may be.
std::vector<uint8_t> ReadWhole(const std::filesystem::path& path) {
    // 2^30 bytes, or 1 GiB; a file of exactly that size still loads.
    constexpr std::uintmax_t kMaxMovieFile = std::uintmax_t{1} << 30;
    std::error_code error;
    // The overload with an error code reports a missing file through it instead of throwing.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxMovieFile) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void InstallInputCheck() {
    // Play comes here for each movie, but the step must be in the loop only once, or one press
    // would be looked at several times a frame.
    engine::InsertLoopSystemOnce(engine::LoopSystem::Of<InputTag>(
                                      "FullScreenMovieInput", [] { FullScreenMovie::CheckInput(); }),
                                  engine::loop_names::kUpdate, engine::LoopPlace::Before,
                                  engine::loop_names::kComponentsUpdate);
}

}  // namespace

void FullScreenMovie::Play(const std::string& path, const engine::Color& background,
                           FullScreenMovieControlMode controlMode,
                           FullScreenMovieScalingMode scalingMode) {
    State& state = Current();
    state.request = FullScreenMovieRequest{path, background, controlMode, scalingMode};
    // The old player is stopped while the record still holds it; the assignment below lets it go.
    if (state.player) {
        state.player->Stop();
    }
    std::filesystem::path file(path);
    if (file.is_relative()) {
        file = std::filesystem::path(FileSystemBinder::installedRoot()) / file;
    }
    state.player = MoviePlayer::Create();
    state.player->SetData(ReadWhole(file));
    MoviePlayer::Install();
    InstallInputCheck();
    state.player->Start();
}

const std::optional<FullScreenMovieRequest>& FullScreenMovie::lastRequest() {
    return Current().request;
}

bool FullScreenMovie::isPlaying() {
    const auto& player = Current().player;
    if (!player) {
        return false;
    }
    const MovieStatus status = player->status();
    return status != MovieStatus::Stop && status != MovieStatus::StopProcessing &&
           status != MovieStatus::PlayEnd && status != MovieStatus::Error;
}

int32_t FullScreenMovie::cancelCount() {
    return Current().cancels;
}

MoviePlayer* FullScreenMovie::player() {
    return Current().player.get();
}

void FullScreenMovie::CheckInput() {
    State& state = Current();
    // isPlaying is false without a player, so the player is not null below, and a press after the
    // movie's end adds no cancel.
    if (!state.request || state.request->controlMode != FullScreenMovieControlMode::CancelOnInput ||
        !isPlaying()) {
        return;
    }
    bool pressed = engine::Input::GetMouseButtonDown(0);
    for (const engine::Touch& touch : engine::Input::touches()) {
        // A finger that was already down when the movie started does not cancel it.
        pressed = pressed || touch.phase == engine::TouchPhase::Began;
    }
    if (pressed) {
        ++state.cancels;
        state.player->Stop();
    }
}

void FullScreenMovie::Reset() {
    Current() = State();
}

}  // namespace middleware::media

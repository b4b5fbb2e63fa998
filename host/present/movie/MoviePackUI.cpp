/*
 * Binds a movie archive and plays one movie from it. PlayPack resolves the path, creates a binder
 * and starts the BindAndPlay routine, which waits for the binding, gives the player its file,
 * attaches the status callback and plays. From then on the player's state changes arrive in
 * OnPlayerStatus, which runs the action stored for that state. The binder lives in _binder until
 * ReleaseBinder, called by a new PlayPack, StopPack or destruction.
 */
#include "host/present/movie/MoviePackUI.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "host/present/movie/MovieTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"

namespace md = middleware::media;

void MoviePackUI::Start() {
    MovieControllerUI::Start();
    if (packPlayOnStart) {
        PlayPack();
    }
}

void MoviePackUI::OnDestroy() {
    // Callbacks are dropped with the component: the stop below reports to nobody.
    if (md::MoviePlayer* p = player()) {
        p->SetStatusChangeCallback({});
    }
    statusActions = {};
    MovieControllerUI::OnDestroy();
    StopPack();
}

void MoviePackUI::ReleaseBinder() {
    if (_binder) {
        // Unbinding needs a live binder, so it precedes Dispose. The reset makes a second call do
        // nothing.
        _binder->Unbind(_bindId);
        _binder->Dispose();
        _binder.reset();
    }
}

void MoviePackUI::PlayPack() {
    if (play_routine_.running()) {
        StopRoutine(play_routine_);
    }
    ReleaseBinder();
    _binder = md::FileSystemBinder::Create();
    // The routine gets its own share of the binder, which keeps the object alive across its waits
    // even if _binder is reset.
    play_routine_ = StartRoutine(BindAndPlay(this, _binder, GetPackPath(packPath)));
}

engine::Routine MoviePackUI::BindAndPlay(MoviePackUI* self,
                                         std::shared_ptr<md::FileSystemBinder> binder,
                                         std::string path) {
    // The routine stops with its component, so `self` is alive at every step.
    auto request = binder->BindFile(std::move(path));
    while (!request->isDone()) {
        co_yield engine::Yield::NextFrame();
    }
    // A failed binding ends quietly: the player keeps its previous file and Play is not called.
    if (request->isError()) {
        co_return;
    }
    self->_bindId = request->bindId();
    md::MoviePlayer* player = self->player();
    if (!player) {
        co_return;
    }
    player->SetFile(*binder, self->movieName);
    // Attached before Play, so that the states playback passes through reach OnPlayerStatus.
    player->SetStatusChangeCallback(
        md::MoviePlayer::StatusChangeCallback::Bind(self, &MoviePackUI::OnPlayerStatus));
    self->Play();
}

void MoviePackUI::OnPlayerStatus(MovieStatus state) {
    const auto index = static_cast<int32_t>(state);
    // A state without a slot is ignored here, while the setters reject it through CheckedState.
    if (index < 0 || index >= md::kMovieStatusCount) {
        return;
    }
    // A copy: the action may replace or clear its own entry while it runs.
    StatusAction action = statusActions[static_cast<size_t>(index)];
    if (!action.empty()) {
        action();
    }
}

void MoviePackUI::StopPack() {
    ReleaseBinder();
    if (md::MoviePlayer* p = player()) {
        p->Stop();
    }
}

size_t MoviePackUI::CheckedState(MovieStatus state) {
    const auto index = static_cast<int32_t>(state);
    if (index < 0 || index >= md::kMovieStatusCount) {
        throw engine::ArgumentError("movie player status " + std::to_string(index) +
                                    " is outside 0..9");
    }
    return static_cast<size_t>(index);
}

void MoviePackUI::SetPlayerStatusCallback(MovieStatus state, StatusAction callback) {
    statusActions[CheckedState(state)] = std::move(callback);
}

void MoviePackUI::RemovePlayerStatusCallback(MovieStatus state) {
    statusActions[CheckedState(state)] = StatusAction();
}

void MoviePackUI::SetPlayEndHandler(StatusAction callback) {
    statusActions[static_cast<size_t>(MovieStatus::PlayEnd)] = std::move(callback);
}

const MoviePackUI::StatusAction& MoviePackUI::statusAction(int32_t state) const {
    // A negative state becomes a huge index, so at() throws std::out_of_range for it too.
    return statusActions.at(static_cast<size_t>(state));
}

float MoviePackUI::GetPackTotalTime() const {
    const md::MoviePlayer* p = player();
    const md::MovieInfo* info = p ? p->movieInfo() : nullptr;
    // Without a player or movie information the length is reported as 0.
    if (!info) {
        return 0.0f;
    }
    // The rate is a fraction, N over D: 300 frames at 30000/1001 give 300 / 30000 * 1001 = 10.01
    // seconds.
    return static_cast<float>(info->totalFrames) / static_cast<float>(info->framerateN) *
           static_cast<float>(info->framerateD);
}

void MoviePackUI::SetPackTotalTimeCallback(TotalTimeCallback callback) {
    auto report = [this, callback]() {
        const float total = GetPackTotalTime();
        // Cleared before the callback runs, so the report happens once and a new Prep action set
        // by the callback survives. OnPlayerStatus runs a copy, so clearing the slot does not
        // destroy the functor in use.
        statusActions[static_cast<size_t>(MovieStatus::Prep)] = StatusAction();
        if (!callback.empty()) {
            callback(total);
        }
    };
    // Shares the Prep slot with SetPlayerStatusCallback; whichever is set last replaces the other.
    statusActions[static_cast<size_t>(MovieStatus::Prep)] =
        StatusAction::FromFunctor(std::move(report), this);
}

void MoviePackUI::SetMaxFrameDrop(md::MaxFrameDrop drop) {
    set_maxFrameDrop(drop);
}

void MoviePackUI::SetSpeed(float speed) {
    if (md::MoviePlayer* p = player()) {
        p->SetSpeed(speed);
    }
}

std::string MoviePackUI::GetPackPath(const std::string& path) const {
    namespace fs = std::filesystem;
    const fs::path relative = fs::path(movie_texts::kBundleFolder) / path;
    const std::string persistent =
        (fs::path(engine::DeviceProfile::current().persistentDataPath) / relative).string();
    const std::string local = (fs::path(md::FileSystemBinder::installedRoot()) / relative).string();
    engine::Log::Info(std::string(movie_texts::kPersistentPath) + persistent);
    engine::Log::Info(std::string(movie_texts::kLocalPath) + local);
    std::error_code error;
    // With the error code a failed lookup counts as absent instead of throwing. The local path is
    // returned unchecked, so a missing archive shows up only when binding.
    if (fs::is_regular_file(persistent, error)) {
        engine::Log::Info(movie_texts::kUsePersistent);
        return persistent;
    }
    engine::Log::Info(movie_texts::kUseLocal);
    return local;
}

void MoviePackUI::LoadFields(const nlohmann::json& fields) {
    MovieControllerUI::LoadFields(fields);
    const auto readString = [&](const char* name, std::string& out) {
        if (auto it = fields.find(name); it != fields.end()) {
            if (!it->is_string()) {
                throw engine::ArgumentError(std::string(name) + " must be a string");
            }
            out = it->get<std::string>();
        }
    };
    readString("packPath", packPath);
    readString("movieName", movieName);
    if (auto it = fields.find("packPlayOnStart"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw engine::ArgumentError("packPlayOnStart must be a boolean");
        }
        packPlayOnStart = it->get<bool>();
    }
}

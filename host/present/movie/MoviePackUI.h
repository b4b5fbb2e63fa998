// Plays one movie of a packed movie archive into an interface graphic: the archive from the data
// folder's "AssetBundles/" when a downloaded copy is there, else from the package; per-state
// script callbacks, a play-end callback, the total time and its one-shot callback.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/Routine.h"
#include "platform/middleware/media/MovieBinder.h"
#include "platform/middleware/media/MovieController.h"

class MoviePackUI : public middleware::media::MovieControllerUI {
public:
    static constexpr const char* kTypeName = "MoviePackUI";
    using StatusAction = engine::Callback<void()>;
    using TotalTimeCallback = engine::Callback<void(float)>;
    using MovieStatus = middleware::media::MovieStatus;

    std::string packPath;
    std::string movieName;
    bool packPlayOnStart = false;

    void Start() override;
    void OnDestroy() override;

    // A second call stops the binding routine still running and lets the previous archive go
    // first, so a late first binding cannot reach the player after the second.
    void PlayPack();
    void StopPack();
    // ArgumentError for a state outside 0..9; nothing changes then.
    void SetPlayerStatusCallback(MovieStatus state, StatusAction callback);
    void RemovePlayerStatusCallback(MovieStatus state);
    void SetPlayEndHandler(StatusAction callback);
    float GetPackTotalTime() const;
    void SetPackTotalTimeCallback(TotalTimeCallback callback);
    void SetMaxFrameDrop(middleware::media::MaxFrameDrop drop);
    void SetSpeed(float speed);
    std::string GetPackPath(const std::string& path) const;

    // Base fields and packPath, movieName (strings), packPlayOnStart (bool); each optional.
    void LoadFields(const nlohmann::json& fields) override;

    // For tests: the binder holding the bound archive, or null.
    middleware::media::FileSystemBinder* binder() const { return _binder.get(); }
    uint32_t bindId() const { return _bindId; }
    const StatusAction& statusAction(int32_t state) const;

private:
    static engine::Routine BindAndPlay(MoviePackUI* self,
                                       std::shared_ptr<middleware::media::FileSystemBinder> binder,
                                       std::string path);
    void OnPlayerStatus(MovieStatus state);
    void ReleaseBinder();
    static size_t CheckedState(MovieStatus state);

    std::shared_ptr<middleware::media::FileSystemBinder> _binder;
    uint32_t _bindId = 0;
    std::array<StatusAction, middleware::media::kMovieStatusCount> statusActions;
    engine::RoutineHandle play_routine_;
};

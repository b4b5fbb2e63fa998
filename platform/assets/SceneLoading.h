// Loading scenes by name, across frames: a scene of a loaded bundle, or a built-in scene of the
// package (<package>/scenes/<name>.scene). Single loads replace every loaded scene, additive
// loads add one. A load can hold its activation: its progress then stops at 0.9 until
// allowSceneActivation is set, and the scene goes live in a later frame.
#pragma once

#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Callback.h"
#include "platform/core/Scene.h"

namespace engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneLoadOperation : public AsyncOperation {
public:
    bool allowSceneActivation = true;
    // The scene once it is live; null before and after a failed load.
    const std::shared_ptr<Scene>& scene() const { return scene_; }

private:
    friend class SceneLoading;
    std::shared_ptr<Scene> scene_;
};

class SceneLoading {
public:
    using LoadedSignature = void(const std::shared_ptr<Scene>& scene, LoadSceneMode mode);
    using UnloadedSignature = void(const std::shared_ptr<Scene>& scene);

    // Null, with an error log, when neither a loaded bundle nor the package holds the scene.
    // A scene file that fails to read completes the operation without a scene, logging why.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode);
    // Null, with an error log, when no loaded scene has the name.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    // Raised when a loaded scene has gone live / after a scene was unloaded, on the main thread.
    static Event<LoadedSignature>& sceneLoaded();
    static Event<UnloadedSignature>& sceneUnloaded();

    // Whether a loaded bundle or the package holds a scene of that name.
    static bool CanLoad(const std::string& name);
};

}  // namespace engine

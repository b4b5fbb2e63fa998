// The scene manager for the scripts: loads a scene's bundle with all its dependencies through
// the resource manager, then the scene itself, additively or alone, reporting through a one-shot
// listener or a progress callback; unloads a scene and gives its bundle references back; picks
// the active scene, returns loaded scenes by index and moves objects between them. While an
// expression scene (bundle path beginning "vidi3z" or "divora") is loaded it keeps the
// facial-expression asset hooks installed. Main thread only.
//
// The loaded and unload slots hold one listener each, not a list: the next engine event of its
// kind empties the slot and calls the listener, whichever scene that event is for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/render/AssetCallbacks.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

class FaceControlAssetHooks;

class SceneOpMgr : public engine::Component {
public:
    using SceneValue = std::shared_ptr<engine::Scene>;
    // (scene, load mode) -> nothing.
    using SceneLoadedCall =
        engine::Callback<void(const std::shared_ptr<engine::Scene>&, engine::LoadSceneMode)>;
    // (scene) -> nothing.
    using SceneUnloadCall = engine::Callback<void(const std::shared_ptr<engine::Scene>&)>;
    // (progress) -> nothing.
    using ProgressCall = engine::Callback<void(float)>;

    SceneOpMgr();
    ~SceneOpMgr() override;

    // The registered instance; null before it wakes.
    static SceneOpMgr* Inst() { return _inst; }

    // The first instance registers; a later one warns and stays unregistered.
    void Awake() override;
    void OnDestroy() override;

    // Subscribes the two engine scene listeners, then calls `callback` (required).
    void Init(ActionCallback callback);
    void AddSceneLoaded(SceneLoadedCall onSceneLoaded);
    void DelSceneLoaded();
    void AddSceneUnload(SceneUnloadCall onSceneUnload);
    void DelSceneUnload();

    // Once the bundle and its dependencies have loaded: counts an expression bundle in, puts
    // `callback` (none included) into the loaded slot, and starts the scene load.
    void LoadSceneAsync(const std::string& bundlePath, const std::string& sceneName,
                        engine::LoadSceneMode mode, SceneLoadedCall callback);
    // Once the bundle has loaded: counts an expression bundle in and loads the scene with its
    // activation held, calling `callback` with the progress below 0.9 each frame and with 1
    // once when done. The slots are not touched. Throws engine::NullReferenceError for a missing
    // callback, before anything starts.
    void LoadSceneAsyncWithProgress(const std::string& bundlePath, const std::string& sceneName,
                                    engine::LoadSceneMode mode, ProgressCall callback);
    // Puts into the unload slot the release of the bundle references (unloading bundles at
    // zero, destroying their objects when asked), the count-out of an expression bundle and
    // `callback`; then asks the engine to unload the scene.
    void UnloadSceneAsync(const std::string& bundlePath, const std::string& sceneName,
                          ActionCallback callback, bool destroyLoadedAssets);

    // Straight to the engine's scene manager (which refuses an index outside the loaded scenes
    // with engine::IndexOutOfRangeError).
    void SetActiveSceneByIndex(int32_t index);
    SceneValue GetSceneAt(int32_t index);
    void MoveObjectToScene(engine::SceneObject* go, int32_t index);

    // Count an expression bundle in / out; the hooks are installed on the way from 0 to 1 and
    // cleared on the way from 1 to 0. Other paths do nothing; the count never goes below 0.
    void RegisterFaceControlAction(const std::string& bundlePath);
    void UnregisterFaceControlAction(const std::string& bundlePath);

    int32_t faceControlSceneCount() const { return _faceControlSceneCount; }
    bool hasSceneLoadedListener() const { return !_onSceneLoaded.empty(); }
    bool hasSceneUnloadListener() const { return !_onSceneUnload.empty(); }
    // What the installed hooks do; null before the first installation.
    const std::shared_ptr<FaceControlAssetHooks>& faceControlHooks() const { return faceHooks_; }

private:
    void OnSceneLoaded(const std::shared_ptr<engine::Scene>& scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(const std::shared_ptr<engine::Scene>& scene);
    engine::Routine LoadSceneProgress(std::string sceneName, engine::LoadSceneMode mode,
                                      ProgressCall callback);
    void InstallFaceControlHooks();

    static inline SceneOpMgr* _inst = nullptr;
    SceneLoadedCall _onSceneLoaded;
    SceneUnloadCall _onSceneUnload;
    int32_t _faceControlSceneCount = 0;
    bool subscribed_ = false;
    // Kept across installations, so an asset fetched before the hooks were cleared and
    // installed again is still given back against its own reference.
    std::shared_ptr<FaceControlAssetHooks> faceHooks_;
};

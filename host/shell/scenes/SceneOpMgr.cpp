/*
 * Loads and unloads scenes that live in asset bundles. A load first has the resource manager bring
 * in the bundle, then starts the engine's scene load; an unload starts with the scene and releases
 * the bundle once the engine reports it gone. Completion reaches callers through two single-use
 * slots, _onSceneLoaded and _onSceneUnload, which the engine events fill in only after Init has
 * subscribed. Loads and unloads of bundles with a face-control prefix are also counted, and the
 * facial-expression hooks stay installed while that count is above zero.
 */
#include "host/shell/scenes/SceneOpMgr.h"

#include <limits>
#include <string_view>
#include <utility>

#include "host/shell/scenes/FaceControlAssetHooks.h"
#include "host/present/FacialExpressionActions.h"
#include "host/shell/resources/ResourceMgr.h"
#include "host/shell/scenes/SceneTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

using FacialExpression::FacialExpressionActions;

bool IsFaceControlBundle(std::string_view bundlePath) {
    for (const char* prefix : scene_texts::kFaceControlPrefixes) {
        if (bundlePath.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

// Looked up at each use, so a missing resource manager fails here with an exception instead of
// through a null pointer.
ResourceMgr& Resources() {
    ResourceMgr* manager = ResourceMgr::Inst();
    if (manager == nullptr) {
        throw engine::NullReferenceError();
    }
    return *manager;
}

}  // namespace

SceneOpMgr::SceneOpMgr() = default;
SceneOpMgr::~SceneOpMgr() = default;

void SceneOpMgr::Awake() {
    // The first instance keeps the role; a later one only logs and leaves _inst alone.
    if (_inst != nullptr) {
        engine::Log::Warning(scene_texts::kSceneOpMgrSingleton);
        return;
    }
    _inst = this;
}

// Removal relies on a freshly bound call matching the one Init added, so both must name the same
// object and method. _inst is cleared only by its owner, so destroying a surplus instance leaves
// the active one registered.
void SceneOpMgr::OnDestroy() {
    // The engine events outlive every component: leave none of them pointing at this one.
    if (subscribed_) {
        engine::SceneLoading::sceneLoaded().RemoveListener(
            SceneLoadedCall::Bind(this, &SceneOpMgr::OnSceneLoaded));
        engine::SceneLoading::sceneUnloaded().RemoveListener(
            SceneUnloadCall::Bind(this, &SceneOpMgr::OnSceneUnloaded));
        subscribed_ = false;
    }
    if (_inst == this) {
        _inst = nullptr;
    }
}

void SceneOpMgr::Init(ActionCallback callback) {
    // Guards against a second subscription when Init is called again; the callback still runs on
    // every call, before Init returns.
    if (!subscribed_) {
        engine::SceneLoading::sceneLoaded().AddListener(
            SceneLoadedCall::Bind(this, &SceneOpMgr::OnSceneLoaded));
        engine::SceneLoading::sceneUnloaded().AddListener(
            SceneUnloadCall::Bind(this, &SceneOpMgr::OnSceneUnloaded));
        subscribed_ = true;
    }
    callback.Invoke();
}

// There is one slot, not a list: a new listener replaces the previous one, and LoadSceneAsync
// writes to the same slot.
void SceneOpMgr::AddSceneLoaded(SceneLoadedCall onSceneLoaded) {
    _onSceneLoaded = std::move(onSceneLoaded);
}

void SceneOpMgr::DelSceneLoaded() {
    _onSceneLoaded = SceneLoadedCall();
}

void SceneOpMgr::AddSceneUnload(SceneUnloadCall onSceneUnload) {
    _onSceneUnload = std::move(onSceneUnload);
}

void SceneOpMgr::DelSceneUnload() {
    _onSceneUnload = SceneUnloadCall();
}

void SceneOpMgr::OnSceneLoaded(const std::shared_ptr<engine::Scene>& scene,
                               engine::LoadSceneMode mode) {
    if (_onSceneLoaded.empty()) {
        return;
    }
    // The slot is emptied before the call, so the listener runs once and may itself register the
    // next one or start another load. Clearing afterwards would wipe out what it had just set.
    const SceneLoadedCall listener = std::exchange(_onSceneLoaded, SceneLoadedCall());
    listener.Invoke(scene, mode);
}

void SceneOpMgr::OnSceneUnloaded(const std::shared_ptr<engine::Scene>& scene) {
    if (_onSceneUnload.empty()) {
        return;
    }
    // Emptied first for the same reason as in OnSceneLoaded: a callback may start the next unload,
    // which fills this slot again.
    const SceneUnloadCall listener = std::exchange(_onSceneUnload, SceneUnloadCall());
    listener.Invoke(scene);
}

void SceneOpMgr::LoadSceneAsync(const std::string& bundlePath, const std::string& sceneName,
                                engine::LoadSceneMode mode, SceneLoadedCall callback) {
    // The bundle may arrive after this component is destroyed, so the callback holds a handle and
    // checks it instead of using this.
    engine::Handle<SceneOpMgr> self = engine::HandleOf(this);
    Resources().loadAssetBundleTotallyAsync(
        bundlePath, AssetBundleCallback::FromFunctor(
                        [self, bundlePath, sceneName, mode,
                         callback = std::move(callback)](std::shared_ptr<engine::AssetBundle>) {
                            // The bundle value is not looked at: a failed load is delivered as null
                            // and the engine then refuses the scene itself.
                            SceneOpMgr* manager = self.get();
                            if (manager == nullptr) {
                                return;
                            }
                            manager->RegisterFaceControlAction(bundlePath);
                            // Stored only once the bundle has arrived, and before the scene load
                            // starts, so the loaded event finds it in place.
                            manager->_onSceneLoaded = callback;
                            engine::SceneLoading::LoadSceneAsync(sceneName, mode);
                        },
                        this));
}

void SceneOpMgr::LoadSceneAsyncWithProgress(const std::string& bundlePath,
                                            const std::string& sceneName,
                                            engine::LoadSceneMode mode, ProgressCall callback) {
    // Refused up front: failing inside the routine would leave the scene held at 0.9 for ever.
    if (callback.empty()) {
        throw engine::NullReferenceError();
    }
    engine::Handle<SceneOpMgr> self = engine::HandleOf(this);
    Resources().loadAssetBundleTotallyAsync(
        bundlePath,
        AssetBundleCallback::FromFunctor(
            [self, bundlePath, sceneName, mode,
             callback = std::move(callback)](std::shared_ptr<engine::AssetBundle>) {
                SceneOpMgr* manager = self.get();
                if (manager == nullptr) {
                    return;
                }
                // Counted like LoadSceneAsync, so the unload's count-out pairs.
                manager->RegisterFaceControlAction(bundlePath);
                // The routine runs on this component and reports through its own callback; the
                // _onSceneLoaded slot is not touched on this path.
                manager->StartRoutine(manager->LoadSceneProgress(sceneName, mode, callback));
            },
            this));
}

// The name and callback are taken by value because the routine lives on across frames, after the
// caller's arguments are gone.
engine::Routine SceneOpMgr::LoadSceneProgress(std::string sceneName, engine::LoadSceneMode mode,
                                              ProgressCall callback) {
    std::shared_ptr<engine::SceneLoadOperation> load =
        engine::SceneLoading::LoadSceneAsync(sceneName, mode);
    if (!load) {
        co_return;  // refused by the engine, which has logged why
    }
    // Holds the finished scene back until the loop below releases it.
    load->allowSceneActivation = false;
    for (;;) {
        if (load->isDone()) {
            callback.Invoke(1.0f);
            co_return;
        }
        const float progress = load->progress();
        // Callers see values below 0.9, then exactly one 1.0. With progress 0.4, 0.8, 0.9 they get
        // 0.4 and 0.8; at 0.9 nothing is reported and activation is allowed, and a later frame
        // finds the load done and sends 1.0.
        if (progress < 0.9f) {
            callback.Invoke(progress);
        } else {
            load->allowSceneActivation = true;
        }
        co_yield engine::Yield::NextFrame();
    }
}

void SceneOpMgr::UnloadSceneAsync(const std::string& bundlePath, const std::string& sceneName,
                                  ActionCallback callback, bool destroyLoadedAssets) {
    // Filled before the unload starts, so the event can't miss it. The slot holds one listener, so
    // a further unload should wait until this one has been reported.
    _onSceneUnload = SceneUnloadCall::FromFunctor(
        [this, bundlePath, callback = std::move(callback),
         destroyLoadedAssets](const std::shared_ptr<engine::Scene>&) {
            // Runs after the scene is gone, so the bundle is not released under a live scene. The
            // caller's callback comes last and sees the reference and the face-control count
            // already given back. bundlePath must be the one used for loading, since its prefix
            // decides whether the count drops.
            Resources().ClearBundleRefTotally(bundlePath, true, destroyLoadedAssets);
            UnregisterFaceControlAction(bundlePath);
            if (!callback.empty()) {
                callback.Invoke();
            }
        },
        this);
    engine::SceneLoading::UnloadSceneAsync(sceneName);
}

void SceneOpMgr::SetActiveSceneByIndex(int32_t index) {
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneAt(index));
}

SceneOpMgr::SceneValue SceneOpMgr::GetSceneAt(int32_t index) {
    return engine::SceneManager::GetSceneAt(index);
}

void SceneOpMgr::MoveObjectToScene(engine::SceneObject* go, int32_t index) {
    engine::SceneManager::MoveObjectToScene(go, engine::SceneManager::GetSceneAt(index));
}

// Called when the bundle request completes, whether or not it delivered a bundle. Only the step
// from 0 to 1 installs the hooks; further scenes just raise the count, which stops at the int32
// maximum instead of overflowing.
void SceneOpMgr::RegisterFaceControlAction(const std::string& bundlePath) {
    if (!IsFaceControlBundle(bundlePath)) {
        return;
    }
    const int32_t before = _faceControlSceneCount;
    if (before < std::numeric_limits<int32_t>::max()) {
        _faceControlSceneCount = before + 1;
    }
    if (before == 0) {
        InstallFaceControlHooks();
    }
}

void SceneOpMgr::UnregisterFaceControlAction(const std::string& bundlePath) {
    // An unload with no counted load behind it is ignored, so the count never drops below zero
    // here.
    if (!IsFaceControlBundle(bundlePath) || _faceControlSceneCount <= 0) {
        return;
    }
    const int32_t before = _faceControlSceneCount;
    _faceControlSceneCount = before - 1;
    // Only the last scene out removes the hooks: with two loaded, the first unload goes from 2 to
    // 1 and keeps them, the second from 1 to 0 and replaces both with empty calls.
    if (before == 1) {
        FacialExpressionActions::GetAssetSync = FacialExpressionActions::GetAssetSyncCall();
        FacialExpressionActions::UnloadAsset = FacialExpressionActions::UnloadAssetCall();
    }
}

void SceneOpMgr::InstallFaceControlHooks() {
    // The object is created once and reused for later installs, so its records of assets already
    // handed out survive a spell without face-control scenes. Only the manager binding is renewed
    // each time.
    if (!faceHooks_) {
        faceHooks_ = std::make_shared<FaceControlAssetHooks>();
    }
    faceHooks_->BindTo(ResourceMgr::Inst());
    // The hooks keep their state alive, so they stay sound even after this component is gone.
    FacialExpressionActions::GetAssetSync = FacialExpressionActions::GetAssetSyncCall::Bind(
        faceHooks_, &FaceControlAssetHooks::GetAssetSync);
    FacialExpressionActions::UnloadAsset = FacialExpressionActions::UnloadAssetCall::Bind(
        faceHooks_, &FaceControlAssetHooks::UnloadAsset);
}

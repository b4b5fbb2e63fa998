// The asset-bundle manager: every bundle the host or the scripts load goes through it. It reads
// the build manifest from the manifest bundle "dependencies" once, loads a bundle's dependencies
// with it, keeps one cache entry with a reference count per bundle file (keyed by the file's
// absolute path), lets concurrent requests for one file share one engine load, loads assets
// blocking or across frames with a limit on asset loads in flight, and unloads a bundle when its
// last reference is given back with the unload flag. Main thread only; no lock.
//
// Reference contract:
// - loadAssetBundleSync and every one-bundle load take one reference per request (requests that
//   join a load under way are counted when the file arrives); the total load takes one more on
//   each dependency, which its caller gives back with ClearBundleRefTotally.
// - getAssetSync / getAssetAsync give their dependency references back themselves, one frame
//   after delivery (unload flag UnloadDependencyImmediately, loaded objects kept); the bundle's own
//   reference only with clearRef.
// - An entry whose engine load failed stays cached without a bundle and with its requests'
//   count, so their releases balance; it counts as not loaded, so the next request loads the file
//   again into that entry. Such an entry is dropped (nothing to unload) when it is released to 0
//   with the unload flag or swept by unloadUnusedAssetBundles.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/render/AssetCallbacks.h"
#include "host/shell/resources/AssetBundleCache.h"
#include "host/shell/resources/CompatibilityManifest.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {
class AssetBundle;
struct AssetType;
}  // namespace engine

// A routine of the manager, created but not started by the operations whose names begin with an
// underscore. It answers the engine's routine protocol; Reset is not supported.
class ManagerRoutine final : public engine::Enumerator {
public:
    explicit ManagerRoutine(engine::Routine body) : body_(std::move(body)) {}
    bool MoveNext() override { return body_.MoveNext(); }
    const engine::Yield& Current() const override { return body_.Current(); }
    void Dispose() override {}
    // Throws engine::NotSupportedError.
    [[noreturn]] void Reset();

private:
    engine::Routine body_;
};

class BaseResourceMgr : public engine::Component {
public:
    using Bundle = std::shared_ptr<engine::AssetBundle>;
    using Asset = std::shared_ptr<engine::Object>;
    using RoutinePtr = std::shared_ptr<ManagerRoutine>;

    BaseResourceMgr();
    ~BaseResourceMgr() override;

    // "LogLoad" (bool), when the scene sets it.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    // The manager's operations, in slot order; calls between them go through these slots.
    // A null type means any asset type; an empty asset name means the bundle's first asset.
    void Awake() override;
    // Reads the manifest, then calls the callback (also when no manifest could be read).
    virtual void Init(ActionCallback callback);
    virtual std::vector<std::string> GetAllDependencies(const std::string& path);
    virtual bool AssetExist(const std::string& path);
    virtual Bundle loadAssetBundleSync(const std::string& path);
    virtual Asset LoadAssetSync(Bundle bundle, const std::string& assetName,
                                const engine::AssetType* type, bool clearRef, bool unloadBundle);
    virtual Asset LoadAssetSync(Bundle bundle, const std::string& assetName, bool clearRef,
                                bool unloadBundle);
    virtual Asset getAssetSync(const std::string& path, const std::string& assetName,
                               const engine::AssetType* type, bool clearRef, bool unloadBundle);
    virtual Asset getAssetSync(const std::string& path, const std::string& assetName, bool clearRef,
                               bool unloadBundle);
    virtual void loadAssetBundleTotallyAsync(const std::string& path, AssetBundleCallback callback);
    virtual RoutinePtr _loadAssetBundleTotallyAsync(const std::string& path,
                                                    AssetBundleCallback callback);
    virtual void loadAssetBundleAsync(const std::string& path, AssetBundleCallback callback);
    virtual RoutinePtr _loadAssetBundleAsync(const std::string& path, AssetBundleCallback callback);
    virtual void getAssetAsync(const std::string& path, const std::string& assetName,
                               const engine::AssetType* type, AssetCallback callback, bool clearRef,
                               bool unloadBundle);
    virtual void getAssetAsync(const std::string& path, const std::string& assetName,
                               AssetCallback callback, bool clearRef, bool unloadBundle);
    virtual RoutinePtr _getAssetAsync(const std::string& path, const std::string& assetName,
                                      const engine::AssetType* type, AssetCallback callback,
                                      bool clearRef, bool unloadBundle);
    virtual void LoadAssetAsync(Bundle bundle, const std::string& assetName,
                                const engine::AssetType* type, AssetCallback callback,
                                bool clearRef, bool unloadBundle);
    virtual void LoadAssetAsync(Bundle bundle, const std::string& assetName, AssetCallback callback,
                                bool clearRef, bool unloadBundle);
    virtual void LoadAssetAsync(Bundle bundle, AssetCallback callback, bool clearRef,
                                bool unloadBundle);
    virtual RoutinePtr _LoadAssetAsync(Bundle bundle, const std::string& assetName,
                                       const engine::AssetType* type, AssetCallback callback,
                                       bool clearRef, bool unloadBundle);
    virtual void LoadAllAssetAsync(Bundle bundle, const engine::AssetType* type,
                                   AssetArrayCallback callback, bool clearRef, bool unloadBundle);
    virtual RoutinePtr _LoadAllAssetAsync(Bundle bundle, const engine::AssetType* type,
                                          AssetArrayCallback callback, bool clearRef,
                                          bool unloadBundle);
    // Gives back one reference of the cache entry that holds this bundle; loaded objects are
    // kept. Nothing happens when no entry holds it.
    virtual void ClearBundleRef(Bundle bundle, bool unloadBundle);
    virtual void ClearBundleRefTotally(const std::string& path, bool unloadBundle,
                                       bool destroyLoadedAssets);
    virtual void ClearBundleRef(const std::string& path, bool unloadBundle,
                                bool destroyLoadedAssets);
    virtual void unloadUnusedAssetBundles();
    virtual void dumpAssetBundles();

    // Starts the engine's sweep of loaded objects that nothing references, unless one is under way.
    void ResUnloadAsync();
    RoutinePtr _ResUnloadAsyncHandler();

    // Each load from a file or a bundle is logged at info level.
    bool LogLoad = false;
    // The unload flag with which asset loads give their dependency references back.
    static inline bool UnloadDependencyImmediately = false;
    std::vector<CompatibilityManifest> manifestList;
    // Every bundle name the manifest lists.
    std::unordered_map<std::string, bool> assetBuneleMap;
    // Absolute path -> entry.
    AssetBundleCache cachedAssetBundles;
    // Absolute path -> the requests waiting for that file's load under way, in join order. Each
    // request is one reference, whether or not it gave a callback.
    std::unordered_map<std::string, std::vector<AssetBundleCallback>> cachedCallbacks;
    // Asset loads of getAssetAsync in flight, and those waiting to start (oldest first).
    int32_t _loadingCount = 0;
    std::deque<std::shared_ptr<engine::Enumerator>> _asyncWaitingList;
    static inline int32_t _asyncMax = 30;
    bool _dointUnload = false;  // the sweep of ResUnloadAsync is under way

protected:
    // The end of Init: the manifest asset has arrived (or nothing did).
    void DependenciesHandle(Asset asset, ActionCallback callback);
    // Starts the oldest waiting asset load, whatever the count stands at.
    void CheckAsyncWaiting();

private:
    struct BundleJoin;

    engine::Routine LoadBundleBody(std::string path, AssetBundleCallback callback);
    void FinishBundleLoad(const std::string& fullPath, Bundle loaded);
    engine::Routine TotalLoadBody(std::string path, AssetBundleCallback callback);
    engine::Routine GetAssetBody(std::string path, std::string assetName,
                                 const engine::AssetType* type, AssetCallback callback,
                                 bool clearRef, bool unloadBundle);
    engine::Routine LoadAssetBody(Bundle bundle, std::string assetName,
                                  const engine::AssetType* type, AssetCallback callback,
                                  bool clearRef, bool unloadBundle);
    engine::Routine LoadAllBody(Bundle bundle, const engine::AssetType* type,
                                AssetArrayCallback callback, bool clearRef, bool unloadBundle);
    engine::Routine ResUnloadBody();

    // One-bundle loads of each dependency and then of the path, counted down in the join.
    void StartJoinedLoads(const std::vector<std::string>& dependencies, const std::string& path,
                          const std::shared_ptr<BundleJoin>& join);
    // Gives the dependency references back one frame from now.
    void ReleaseDependenciesNextFrame(std::vector<std::string> dependencies);
    // One reference of the entry cached under fullPath; `shown` names it in the warnings.
    void ReleaseEntry(const std::string& fullPath, const std::string& shown, bool unloadBundle,
                      bool destroyLoadedAssets);
};

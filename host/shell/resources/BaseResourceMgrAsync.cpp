// The routines of the asset-bundle manager: one-bundle loads shared by every request for a file,
// the total load, asset loads with the in-flight limit, loads from a loaded bundle, and the sweep
// of unused objects. Each public form starts its routine on the manager's own component, so the
// routine lives and stops with the manager's object; the first step runs inside the start call.
#include <cstdint>
#include <utility>

#include "host/shell/resources/BaseResourceMgr.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/resources/ResourceMgrDetail.h"
#include "host/shell/resources/ResourceTexts.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaLog.h"

using namespace resource_texts;
using resource_detail::Deliver;
using resource_detail::Lower;

namespace {

// Only stores the body: no step runs until StartRoutine gets the routine, so one that is parked in
// the waiting list has had no effect yet.
std::shared_ptr<ManagerRoutine> Wrap(engine::Routine body) {
    return std::make_shared<ManagerRoutine>(std::move(body));
}

// Reference counts are 32-bit, so a larger size is held at INT32_MAX instead of wrapping to a
// negative count: 3 gives 3, and 3000000000 gives 2147483647.
int32_t CountOf(size_t size) {
    return size > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
}

}  // namespace

// The dependency loads and the bundle's own load of a total or asset load, counted down by
// their callbacks; result is the bundle's own delivery.
struct BaseResourceMgr::BundleJoin {
    // Loads that have not called back yet. A failed load calls back too, so 0 means that all have
    // ended, not that all succeeded.
    int64_t pending = 0;
    // Stays null when the bundle's own load fails. A failed dependency leaves no trace here.
    Bundle result;
};

void BaseResourceMgr::StartJoinedLoads(const std::vector<std::string>& dependencies,
                                       const std::string& path,
                                       const std::shared_ptr<BundleJoin>& join) {
    // The full count must stand before the first load starts, because a cached bundle calls back
    // inside the start call. With two dependencies it starts at 3, and if one of them is cached it
    // is already 2 when the loop moves on.
    join->pending = static_cast<int64_t>(dependencies.size()) + 1;
    join->result = nullptr;
    // The loads are started one after another without waiting, so they overlap and may end in any
    // order. Each callback holds the join by shared pointer, which keeps it valid even if the
    // routine that waits on it has been stopped.
    for (const std::string& dependency : dependencies) {
        loadAssetBundleAsync(dependency, AssetBundleCallback::FromFunctor(
                                             [join](Bundle) { --join->pending; }, join.get()));
    }
    loadAssetBundleAsync(path, AssetBundleCallback::FromFunctor(
                                   [join](Bundle bundle) {
                                       join->result = std::move(bundle);
                                       --join->pending;
                                   },
                                   join.get()));
}

// --- one bundle --------------------------------------------------------------------------------

void BaseResourceMgr::loadAssetBundleAsync(const std::string& path, AssetBundleCallback callback) {
    StartRoutine(_loadAssetBundleAsync(path, std::move(callback)));
}

BaseResourceMgr::RoutinePtr BaseResourceMgr::_loadAssetBundleAsync(const std::string& path,
                                                                   AssetBundleCallback callback) {
    return Wrap(LoadBundleBody(path, std::move(callback)));
}

// The parameters are taken by value because the body is suspended across frames and the caller's
// strings may be gone by then. A request ends in one of four ways: file missing, bundle cached,
// joined to a load under way, or a new engine load that FinishBundleLoad completes for everyone
// who joined.
engine::Routine BaseResourceMgr::LoadBundleBody(std::string path, AssetBundleCallback callback) {
    const std::string fullPath = PathMgr::getAssetBundle(path);
    // The file test comes first: a cached bundle whose file is gone is reported missing.
    if (!PathMgr::FileExists(fullPath)) {
        engine::LuaLog::Warning(kAsyncBundleMissing + fullPath);
        // The failure is delivered a frame later, outside the caller's start call. A cached
        // bundle, in contrast, is delivered inside that call, so callers must be ready for both.
        co_yield engine::Yield::NextFrame();
        Deliver(callback, Bundle());
        co_return;
    }
    // An entry without a bundle is left from a failed load. It does not match here, so the request
    // goes on to join or start a new load.
    if (AssetBundleRef* entry = cachedAssetBundles.Find(fullPath);
        entry != nullptr && entry->assetBundle()) {
        // The reference is taken before the delivery, so a callback that releases the bundle at
        // once brings a count of 1 to 2 and back to 1, not to 0. The entry is not used after the
        // callback, which may change the cache.
        entry->retain(1);
        Deliver(callback, Bundle(entry->assetBundle()));
        co_return;
    }
    if (auto waiting = cachedCallbacks.find(fullPath); waiting != cachedCallbacks.end()) {
        waiting->second.push_back(std::move(callback));  // the first request finishes the work
        co_return;
    }
    if (LogLoad) {
        engine::Log::Info(kAsyncBundleFromFile + fullPath);
    }
    auto request = engine::AssetBundle::LoadFromFileAsync(fullPath);
    // The key's presence is what marks the file as loading, even when the callback is empty. It
    // must be set before the routine yields; otherwise a request in a later frame would start a
    // second engine load of the same file.
    cachedCallbacks[fullPath].push_back(std::move(callback));
    co_yield request;
    FinishBundleLoad(fullPath, request->assetBundle());
}

// Turns one finished engine load into cache state and deliveries. Three joined requests on an
// uncached file give a new entry with count 3; if a blocking load has cached the file with count 1
// meanwhile, the entry ends at 4.
void BaseResourceMgr::FinishBundleLoad(const std::string& fullPath, Bundle loaded) {
    std::vector<AssetBundleCallback> joined;
    if (auto it = cachedCallbacks.find(fullPath); it != cachedCallbacks.end()) {
        // The list is moved out and its key erased before any callback runs. A callback that asks
        // for the same file again then meets the finished cache state and does not append to a
        // list that is being walked.
        joined = std::move(it->second);
        cachedCallbacks.erase(it);
    }
    const int32_t requests = CountOf(joined.size());
    Bundle bundle;
    if (AssetBundleRef* entry = cachedAssetBundles.Find(fullPath)) {
        if (entry->assetBundle()) {
            // A blocking load cached the file meanwhile; the engine refused the second copy.
            bundle = entry->assetBundle();
            if (loaded && loaded != bundle) {
                loaded->Unload(false);  // the file was replaced under another name: keep one
            }
        } else {
            // The entry of an earlier failed load is filled again, not replaced, so references
            // that its requests still hold stay counted. The new bundle may be null as well if
            // this load also failed.
            bundle = loaded;
            cachedAssetBundles.SetBundle(fullPath, loaded);
        }
        entry->retain(requests);
    } else {
        bundle = loaded;
        // A failed load is entered too, with a null bundle, so that the later releases of its
        // requests find a count to lower.
        cachedAssetBundles.Add(fullPath, AssetBundleRef(loaded, requests));
    }
    // All references were taken above, before the first delivery. With three requests, a first
    // callback that releases at once leaves 2, so the bundle stays for the other two.
    for (const AssetBundleCallback& callback : joined) {
        Deliver(callback, bundle);
    }
}

// --- total load --------------------------------------------------------------------------------

void BaseResourceMgr::loadAssetBundleTotallyAsync(const std::string& path,
                                                  AssetBundleCallback callback) {
    StartRoutine(_loadAssetBundleTotallyAsync(path, std::move(callback)));
}

BaseResourceMgr::RoutinePtr BaseResourceMgr::_loadAssetBundleTotallyAsync(
    const std::string& path, AssetBundleCallback callback) {
    return Wrap(TotalLoadBody(path, std::move(callback)));
}

engine::Routine BaseResourceMgr::TotalLoadBody(std::string path, AssetBundleCallback callback) {
    // The manifest lookup and the loads below use the lower-case name, so a path given in mixed
    // case finds the same bundle.
    path = Lower(path);
    // Tested before anything is loaded, so an unknown path takes no references and leaves none to
    // give back.
    if (!assetBuneleMap.contains(path)) {
        engine::LuaLog::Warning(kTotalNotInManifest + path);
        co_yield engine::Yield::NextFrame();
        Deliver(callback, Bundle());
        co_return;
    }
    auto join = std::make_shared<BundleJoin>();
    StartJoinedLoads(GetAllDependencies(path), path, join);
    // Looks at the count once a frame. When every bundle is cached the count is already 0 here,
    // and the result is delivered without waiting a frame.
    while (join->pending > 0) {
        co_yield engine::Yield::NextFrame();
    }
    Deliver(callback, join->result);
}

// --- asset load by bundle path -----------------------------------------------------------------

void BaseResourceMgr::getAssetAsync(const std::string& path, const std::string& assetName,
                                    const engine::AssetType* type, AssetCallback callback,
                                    bool clearRef, bool unloadBundle) {
    RoutinePtr routine =
        _getAssetAsync(path, assetName, type, std::move(callback), clearRef, unloadBundle);
    // The routine counts itself in its first step, inside the start call: a new load starts
    // while no more than _asyncMax are in flight, so up to _asyncMax + 1 run together.
    if (_loadingCount <= _asyncMax) {
        StartRoutine(std::move(routine));
    } else {
        // A parked routine has not counted itself, so _loadingCount covers started loads only.
        // With the limit at 30, a request that finds 31 in flight waits here until
        // CheckAsyncWaiting reaches it.
        _asyncWaitingList.push_back(std::move(routine));
    }
}

void BaseResourceMgr::getAssetAsync(const std::string& path, const std::string& assetName,
                                    AssetCallback callback, bool clearRef, bool unloadBundle) {
    getAssetAsync(path, assetName, nullptr, std::move(callback), clearRef, unloadBundle);
}

BaseResourceMgr::RoutinePtr BaseResourceMgr::_getAssetAsync(const std::string& path,
                                                            const std::string& assetName,
                                                            const engine::AssetType* type,
                                                            AssetCallback callback, bool clearRef,
                                                            bool unloadBundle) {
    return Wrap(GetAssetBody(path, assetName, type, std::move(callback), clearRef, unloadBundle));
}

// Loads the bundle with its dependencies, runs the asset load as a nested routine and waits for
// it, then hands its place to a waiting load and gives the dependency references back.
engine::Routine BaseResourceMgr::GetAssetBody(std::string path, std::string assetName,
                                              const engine::AssetType* type, AssetCallback callback,
                                              bool clearRef, bool unloadBundle) {
    path = Lower(path);
    if (!assetBuneleMap.contains(path)) {
        // Never counted against the limit.
        engine::LuaLog::Warning(kAsyncNotInManifest + path);
        co_yield engine::Yield::NextFrame();
        Deliver(callback, Asset());
        // This routine may itself have come from the waiting list and used up the start that a
        // finished load passed on. Passing it further keeps the list moving; otherwise the loads
        // behind it would wait for another load to end.
        CheckAsyncWaiting();
        co_return;
    }
    // Counted before the first yield, so the next getAssetAsync call in the same frame already
    // sees this load.
    ++_loadingCount;
    // The list is kept to the end so that the references given back are for the same names that
    // were loaded.
    std::vector<std::string> dependencies = GetAllDependencies(path);
    auto join = std::make_shared<BundleJoin>();
    StartJoinedLoads(dependencies, path, join);
    while (join->pending > 0) {
        co_yield engine::Yield::NextFrame();
    }
    // The bundle may have arrived frames before the last dependency, so the object itself is
    // tested here and not just the pointer.
    if (engine::Object::IsAlive(join->result.get())) {
        engine::RoutineHandle load = StartRoutine(
            _LoadAssetAsync(join->result, assetName, type, callback, clearRef, unloadBundle));
        co_yield load;
    } else {
        engine::LuaLog::Warning(kAsyncCouldNotLoad + path);
        Deliver(callback, Asset());
    }
    // The count goes down before the next load starts and counts itself: 31 falls to 30 and
    // returns to 31 while loads are waiting.
    --_loadingCount;
    CheckAsyncWaiting();
    // Comes last because the asset load needs its dependencies loaded until it has ended.
    ReleaseDependenciesNextFrame(std::move(dependencies));
}

void BaseResourceMgr::CheckAsyncWaiting() {
    if (_asyncWaitingList.empty()) {
        return;
    }
    // Taken off the list before it starts, since its first step runs inside the start call and may
    // lead back to this list. Left in place, the same routine could be started twice.
    std::shared_ptr<engine::Enumerator> next = std::move(_asyncWaitingList.front());
    _asyncWaitingList.pop_front();
    StartRoutine(std::move(next));
}

// --- asset loads from a loaded bundle ----------------------------------------------------------

void BaseResourceMgr::LoadAssetAsync(Bundle bundle, const std::string& assetName,
                                     const engine::AssetType* type, AssetCallback callback,
                                     bool clearRef, bool unloadBundle) {
    StartRoutine(_LoadAssetAsync(std::move(bundle), assetName, type, std::move(callback), clearRef,
                                 unloadBundle));
}

void BaseResourceMgr::LoadAssetAsync(Bundle bundle, const std::string& assetName,
                                     AssetCallback callback, bool clearRef, bool unloadBundle) {
    LoadAssetAsync(std::move(bundle), assetName, nullptr, std::move(callback), clearRef,
                   unloadBundle);
}

void BaseResourceMgr::LoadAssetAsync(Bundle bundle, AssetCallback callback, bool clearRef,
                                     bool unloadBundle) {
    LoadAssetAsync(std::move(bundle), std::string(), nullptr, std::move(callback), clearRef,
                   unloadBundle);
}

BaseResourceMgr::RoutinePtr BaseResourceMgr::_LoadAssetAsync(Bundle bundle,
                                                             const std::string& assetName,
                                                             const engine::AssetType* type,
                                                             AssetCallback callback, bool clearRef,
                                                             bool unloadBundle) {
    return Wrap(LoadAssetBody(std::move(bundle), assetName, type, std::move(callback), clearRef,
                              unloadBundle));
}

engine::Routine BaseResourceMgr::LoadAssetBody(Bundle bundle, std::string assetName,
                                               const engine::AssetType* type,
                                               AssetCallback callback, bool clearRef,
                                               bool unloadBundle) {
    if (!bundle) {
        Deliver(callback, Asset());  // the result of a failed bundle load
        co_return;
    }
    // An empty name becomes the first listed asset: a listing of a, b loads a. If the bundle lists
    // nothing the name stays empty, no request is made, and the error is logged with a null
    // delivery.
    if (assetName.empty() && !bundle->listing().assets.empty()) {
        assetName = bundle->listing().assets.front().name;
    }
    if (LogLoad) {
        engine::Log::Info(kAsyncAssetFromBundle + assetName);
    }
    Asset asset;
    if (!assetName.empty()) {
        auto request = bundle->LoadAssetAsync(assetName, type);
        co_yield request;
        asset = request->asset();
    }
    if (!asset) {
        engine::LuaLog::Error(kObjectNotFound + assetName + kObjectNotFoundIn + bundle->name());
    }
    Deliver(callback, asset);
    // The reference is given back after the callback, so the callback still runs with the bundle
    // held.
    if (clearRef) {
        ClearBundleRef(bundle, unloadBundle);
    }
}

void BaseResourceMgr::LoadAllAssetAsync(Bundle bundle, const engine::AssetType* type,
                                        AssetArrayCallback callback, bool clearRef,
                                        bool unloadBundle) {
    StartRoutine(
        _LoadAllAssetAsync(std::move(bundle), type, std::move(callback), clearRef, unloadBundle));
}

BaseResourceMgr::RoutinePtr BaseResourceMgr::_LoadAllAssetAsync(Bundle bundle,
                                                                const engine::AssetType* type,
                                                                AssetArrayCallback callback,
                                                                bool clearRef, bool unloadBundle) {
    return Wrap(LoadAllBody(std::move(bundle), type, std::move(callback), clearRef, unloadBundle));
}

engine::Routine BaseResourceMgr::LoadAllBody(Bundle bundle, const engine::AssetType* type,
                                             AssetArrayCallback callback, bool clearRef,
                                             bool unloadBundle) {
    // Stays empty for a null bundle, so the callback runs in that case as well, and there is no
    // reference to give back afterwards.
    std::vector<Asset> assets;
    if (bundle) {
        auto request = bundle->LoadAllAssetsAsync(type);
        co_yield request;
        assets = request->allAssets();
    }
    Deliver(callback, assets);
    if (clearRef && bundle) {
        ClearBundleRef(bundle, unloadBundle);
    }
}

// --- sweep of unused objects -------------------------------------------------------------------

void BaseResourceMgr::ResUnloadAsync() {
    if (_dointUnload) {
        return;
    }
    // Set before the start because the first step runs inside that call. Set afterwards, it could
    // overwrite the reset of a sweep that had already ended and block all later ones.
    _dointUnload = true;
    if (!StartRoutine(_ResUnloadAsyncHandler()).valid()) {
        _dointUnload = false;  // refused (the manager's object is inactive): nothing is under way
    }
}

BaseResourceMgr::RoutinePtr BaseResourceMgr::_ResUnloadAsyncHandler() {
    return Wrap(ResUnloadBody());
}

// Waits for the engine's sweep and then lets the next one in. It only clears the flag;
// ResUnloadAsync sets it.
engine::Routine BaseResourceMgr::ResUnloadBody() {
    co_yield engine::Resources::UnloadUnusedAssets();
    _dointUnload = false;
}

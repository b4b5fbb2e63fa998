// The blocking side of the asset-bundle manager: the manifest, blocking bundle and asset loads,
// releases, the unused-bundle sweep and the dump. The routines are in BaseResourceMgrAsync.cpp.
#include "host/shell/resources/BaseResourceMgr.h"

#include <nlohmann/json.hpp>

#include "host/shell/timers/AsyncUtil.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/resources/ResourceMgrDetail.h"
#include "host/shell/resources/ResourceTexts.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BuildManifest.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaLog.h"

using namespace resource_texts;
using resource_detail::Lower;

namespace {

// Gives an empty string for a bundle that lists no assets, which LoadAssetSync turns into a null
// asset.
std::string FirstAssetName(const engine::AssetBundle& bundle) {
    const auto& assets = bundle.listing().assets;
    return assets.empty() ? std::string() : assets.front().name;
}

}  // namespace

// Always throws, so a routine cannot be rewound; running the work again takes a new one.
void ManagerRoutine::Reset() {
    throw engine::NotSupportedError();
}

BaseResourceMgr::BaseResourceMgr() = default;
BaseResourceMgr::~BaseResourceMgr() = default;

void BaseResourceMgr::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("ResourceMgr: fields must be a JSON object");
    }
    // A missing key keeps the current value, and a value of the wrong type throws before LogLoad
    // is touched.
    if (auto it = fields.find("LogLoad"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw engine::ArgumentError("ResourceMgr: field \"LogLoad\" must be true or false");
        }
        LogLoad = it->get<bool>();
    }
}

nlohmann::json BaseResourceMgr::SaveFields() const {
    return nlohmann::json{{"LogLoad", LogLoad}};
}

void BaseResourceMgr::Awake() {
    _loadingCount = 0;
    _asyncWaitingList = {};
}

// --- manifest --------------------------------------------------------------------------------

void BaseResourceMgr::Init(ActionCallback callback) {
    // The manifest bundle's reference is given back after delivery; it stays loaded at count 0.
    loadAssetBundleAsync(std::string(engine::kManifestBundleName),
                         AssetBundleCallback::FromFunctor(
                             [this, callback](Bundle bundle) {
                                 // This step and the next can run after Init has returned, which
                                 // is why callback is captured by value in both.
                                 LoadAssetAsync(std::move(bundle),
                                                AssetCallback::FromFunctor(
                                                    [this, callback](Asset asset) {
                                                        DependenciesHandle(std::move(asset),
                                                                           callback);
                                                    },
                                                    this),
                                                true, false);
                             },
                             this));
}

// Final step of Init. A null asset or one of another type logs an error, yet the callback is still
// delivered, so its arrival does not prove that a manifest was added.
void BaseResourceMgr::DependenciesHandle(Asset asset, ActionCallback callback) {
    auto manifest = std::dynamic_pointer_cast<engine::BuildManifest>(asset);
    if (!manifest) {
        engine::LuaLog::Error(std::string(kNoBuildManifest) +
                              std::string(engine::kManifestBundleName));
    } else {
        // The names must be read before wrapped is moved into the list.
        CompatibilityManifest wrapped(manifest);
        for (const std::string& name : wrapped.GetAllAssetBundles()) {
            assetBuneleMap.emplace(name, true);  // a second Init keeps the names already there
        }
        manifestList.push_back(std::move(wrapped));
    }
    resource_detail::Deliver(callback);
}

// Asks the manifests from the last added to the first and returns the first non-empty answer. An
// empty answer counts as no answer: if the newest manifest lists nothing for a path and an older
// one lists two bundles, those two are returned.
std::vector<std::string> BaseResourceMgr::GetAllDependencies(const std::string& path) {
    for (auto it = manifestList.rbegin(); it != manifestList.rend(); ++it) {
        std::vector<std::string> dependencies = it->GetAllDependencies(path);
        if (!dependencies.empty()) {
            return dependencies;
        }
    }
    return {};
}

// Answers from the name table that DependenciesHandle fills, without looking at the disk or the
// cache; the path is lowered first, so its case does not matter.
bool BaseResourceMgr::AssetExist(const std::string& path) {
    return assetBuneleMap.contains(Lower(path));
}

// --- blocking loads --------------------------------------------------------------------------

BaseResourceMgr::Bundle BaseResourceMgr::loadAssetBundleSync(const std::string& path) {
    const std::string fullPath = PathMgr::getAssetBundle(path);
    // The file check comes before the cache lookup, so a bundle that is already cached also yields
    // null once its file is gone.
    if (!PathMgr::FileExists(fullPath)) {
        engine::LuaLog::Warning(kSyncBundleMissing + fullPath);
        return nullptr;
    }
    AssetBundleRef* entry = cachedAssetBundles.Find(fullPath);
    // An entry whose bundle is null does not count as a hit and falls through to a new load from
    // disk.
    if (entry != nullptr && entry->assetBundle()) {
        // Each hit takes one reference, which the caller gives back through ClearBundleRef or the
        // clearRef flag of LoadAssetSync.
        entry->retain(1);
        return entry->assetBundle();
    }
    if (LogLoad) {
        engine::Log::Info(kSyncBundleFromDisk + path);
    }
    if (cachedCallbacks.contains(fullPath)) {
        engine::Log::Error(kAlreadyLoadingAsync + fullPath);
    }
    Bundle bundle = engine::AssetBundle::LoadFromFile(fullPath);
    if (entry != nullptr) {
        // An entry left by a failed load: this load fills it and takes its own reference.
        cachedAssetBundles.SetBundle(fullPath, bundle);
        entry->retain(1);
    } else {
        // A null result is cached too, with a count of 1. If a later call then loads the file, it
        // fills the same entry and raises the count to 2.
        cachedAssetBundles.Add(fullPath, AssetBundleRef(bundle, 1));
    }
    return bundle;
}

BaseResourceMgr::Asset BaseResourceMgr::LoadAssetSync(Bundle bundle, const std::string& assetName,
                                                      const engine::AssetType* type, bool clearRef,
                                                      bool unloadBundle) {
    if (!bundle) {
        return nullptr;
    }
    // An empty asset name selects the first asset in the bundle's listing.
    const std::string name = assetName.empty() ? FirstAssetName(*bundle) : assetName;
    if (LogLoad) {
        engine::Log::Info(kSyncAssetFromBundle + name);
    }
    Asset asset = name.empty() ? nullptr : bundle->LoadAsset(name, type);
    // Runs even when the asset was not found, so the caller's reference is given back either way.
    // The bundle parameter is held by value and keeps the object alive through the release.
    if (clearRef) {
        ClearBundleRef(bundle, unloadBundle);
    }
    return asset;
}

BaseResourceMgr::Asset BaseResourceMgr::LoadAssetSync(Bundle bundle, const std::string& assetName,
                                                      bool clearRef, bool unloadBundle) {
    return LoadAssetSync(std::move(bundle), assetName, nullptr, clearRef, unloadBundle);
}

BaseResourceMgr::Asset BaseResourceMgr::getAssetSync(const std::string& path,
                                                     const std::string& assetName,
                                                     const engine::AssetType* type, bool clearRef,
                                                     bool unloadBundle) {
    const std::string lower = Lower(path);
    if (!assetBuneleMap.contains(lower)) {
        engine::LuaLog::Warning(kSyncNotInManifest + lower);
        return nullptr;
    }
    std::vector<std::string> dependencies = GetAllDependencies(lower);
    // Dependencies are loaded before the bundle that needs them. Their results are ignored: a
    // missing one only logs a warning and the load goes on.
    for (const std::string& dependency : dependencies) {
        loadAssetBundleSync(dependency);
    }
    Asset asset;
    if (Bundle bundle = loadAssetBundleSync(lower)) {
        asset = LoadAssetSync(std::move(bundle), assetName, type, clearRef, unloadBundle);
    } else {
        engine::LuaLog::Warning(kSyncCouldNotLoad + lower + assetName);
    }
    // Done whether or not the main bundle loaded, because the dependencies took their references
    // before that was known. With two fresh dependencies, both stand at 1 until the next frame and
    // then drop to 0.
    ReleaseDependenciesNextFrame(std::move(dependencies));
    return asset;
}

BaseResourceMgr::Asset BaseResourceMgr::getAssetSync(const std::string& path,
                                                     const std::string& assetName, bool clearRef,
                                                     bool unloadBundle) {
    return getAssetSync(path, assetName, nullptr, clearRef, unloadBundle);
}

void BaseResourceMgr::ReleaseDependenciesNextFrame(std::vector<std::string> dependencies) {
    if (dependencies.empty()) {
        return;
    }
    // The list is moved into the closure because it is read a frame later, when this call's own
    // copy no longer exists.
    StartRoutine(AsyncUtil::OnNextFrame([this, dependencies = std::move(dependencies)] {
        for (const std::string& dependency : dependencies) {
            ClearBundleRef(dependency, UnloadDependencyImmediately, false);
        }
    }));
}

// --- releases --------------------------------------------------------------------------------

void BaseResourceMgr::ReleaseEntry(const std::string& fullPath, const std::string& shown,
                                   bool unloadBundle, bool destroyLoadedAssets) {
    // Both ClearBundleRef overloads end here. The entry is found by fullPath alone; shown only
    // appears in the warnings.
    AssetBundleRef* entry = cachedAssetBundles.Find(fullPath);
    if (entry == nullptr) {
        engine::Log::Warning(kRefCountError + shown);
        return;
    }
    // A count at 0 or below is reported and not lowered further, but the call goes on, so an idle
    // entry can still be unloaded. At count 0 with unloadBundle set, it warns and then erases the
    // entry; at count 2, it drops to 1 and returns below.
    if (entry->refCount() <= 0) {
        engine::Log::Warning(kRefCountError + shown + kRefCountAtZero +
                             std::to_string(entry->refCount()));
    } else {
        entry->release(1);
    }
    if (entry->refCount() > 0 || !unloadBundle) {
        return;  // an entry at 0 stays cached; the next load takes it up without the file
    }
    // Erase destroys the entry and leaves the entry pointer dangling, so the handle is copied out
    // first to have something to unload.
    Bundle bundle = entry->assetBundle();
    const std::string key = fullPath;  // fullPath may be the entry's own key
    cachedAssetBundles.Erase(key);
    if (bundle) {
        bundle->Unload(destroyLoadedAssets);
    }
}

void BaseResourceMgr::ClearBundleRef(Bundle bundle, bool unloadBundle) {
    // A null bundle and one that no entry holds both return silently, whereas a release by path
    // logs a warning when nothing is cached.
    const std::string* found = cachedAssetBundles.PathOf(bundle.get());
    if (found == nullptr) {
        return;
    }
    // The entry that holds the object is released by its key: turning the key into a bundle path
    // and back would find another file once a persistent copy has appeared meanwhile.
    const std::string fullPath = *found;
    std::string shown = fullPath;
    try {
        shown = PathMgr::getShortAssetBundle(fullPath);
    } catch (const std::exception&) {
        // The warnings then name the absolute path.
    }
    ReleaseEntry(fullPath, shown, unloadBundle, false);
}

void BaseResourceMgr::ClearBundleRefTotally(const std::string& path, bool unloadBundle,
                                            bool destroyLoadedAssets) {
    const std::string lower = Lower(path);
    if (!assetBuneleMap.contains(lower)) {
        return;
    }
    // Gives back one reference on each dependency and then one on the bundle itself, all within
    // this call, unlike the next-frame release after getAssetSync.
    for (const std::string& dependency : GetAllDependencies(lower)) {
        ClearBundleRef(dependency, unloadBundle, destroyLoadedAssets);
    }
    ClearBundleRef(lower, unloadBundle, destroyLoadedAssets);
}

void BaseResourceMgr::ClearBundleRef(const std::string& path, bool unloadBundle,
                                     bool destroyLoadedAssets) {
    // The path is resolved again at release time, so the entry is found only while PathMgr still
    // maps the path to the file it was cached under.
    ReleaseEntry(PathMgr::getAssetBundle(path), path, unloadBundle, destroyLoadedAssets);
}

void BaseResourceMgr::unloadUnusedAssetBundles() {
    std::vector<Bundle> unused;
    // Entries are removed first and the bundles unloaded afterwards, so no Unload call runs while
    // the cache is being walked; the copied handles keep the bundles alive in between.
    cachedAssetBundles.EraseIf([&unused](const AssetBundleCache::Entry& entry) {
        if (entry.ref.refCount() > 0) {
            return false;
        }
        // An entry left by a failed load has nothing to unload, but it is still removed once its
        // count is 0 or below.
        if (entry.ref.assetBundle()) {
            unused.push_back(entry.ref.assetBundle());
        }
        return true;
    });
    for (const Bundle& bundle : unused) {
        bundle->Unload(false);
    }
}

void BaseResourceMgr::dumpAssetBundles() {
    // Lists the entries in the order they were added, including those that stand at 0 or below.
    for (const AssetBundleCache::Entry& entry : cachedAssetBundles) {
        engine::LuaLog::Info(entry.path + kDumpRef + std::to_string(entry.ref.refCount()));
    }
}

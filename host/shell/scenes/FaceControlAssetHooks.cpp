#include "host/shell/scenes/FaceControlAssetHooks.h"

#include <utility>

#include "host/shell/resources/AssetBundleRef.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/resources/ResourceMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/core/Errors.h"

void FaceControlAssetHooks::BindTo(ResourceMgr* manager) {
    manager_ = engine::HandleOf(manager);
}

ResourceMgr& FaceControlAssetHooks::Manager() const {
    ResourceMgr* manager = manager_.get();
    if (manager == nullptr) {
        throw engine::NullReferenceError();
    }
    return *manager;
}

std::shared_ptr<engine::Object> FaceControlAssetHooks::GetAssetSync(const std::string& bundlePath,
                                                                    const std::string& assetName,
                                                                    const engine::AssetType* type) {
    ResourceMgr& manager = Manager();
    std::shared_ptr<engine::AssetBundle> bundle = manager.loadAssetBundleSync(bundlePath);
    if (!bundle) {
        ReleaseFailedLoad(bundlePath);
        return nullptr;
    }
    std::shared_ptr<engine::Object> asset =
        manager.LoadAssetSync(bundle, assetName, type, false, false);
    if (!asset) {
        manager.ClearBundleRef(bundle, true);  // nothing handed out holds it
        return nullptr;
    }
    const std::string* key = manager.cachedAssetBundles.PathOf(bundle.get());
    records_[asset->GetInstanceID()].push_back(
        {bundlePath, key != nullptr ? *key : PathMgr::getAssetBundle(bundlePath)});
    return asset;
}

void FaceControlAssetHooks::ReleaseFailedLoad(const std::string& bundlePath) {
    // A missing file takes no reference; a file whose load failed leaves an entry without a
    // bundle that counts this request.
    if (PathMgr::FileExists(PathMgr::getAssetBundle(bundlePath))) {
        Manager().ClearBundleRef(bundlePath, true, false);
    }
}

void FaceControlAssetHooks::UnloadAsset(const std::string& bundlePath, const std::string& assetName,
                                        const std::shared_ptr<engine::Object>& asset) {
    (void)bundlePath;  // the record knows the file; the path may resolve elsewhere by now
    (void)assetName;
    if (!asset) {
        return;
    }
    auto found = records_.find(asset->GetInstanceID());
    if (found == records_.end()) {
        engine::Resources::UnloadAsset(asset.get());
        return;
    }
    const Record record = std::move(found->second.back());
    found->second.pop_back();
    if (found->second.empty()) {
        records_.erase(found);
        engine::Resources::UnloadAsset(asset.get());
    }
    GiveBack(record);
}

void FaceControlAssetHooks::GiveBack(const Record& record) {
    ResourceMgr& manager = Manager();
    if (PathMgr::getAssetBundle(record.bundlePath) == record.cacheKey) {
        manager.ClearBundleRef(record.bundlePath, true, true);
        return;
    }
    // The path names another file now (a newer copy arrived meanwhile): the recorded entry is
    // released through its bundle, the one release the manager offers by cache entry.
    AssetBundleRef* entry = manager.cachedAssetBundles.Find(record.cacheKey);
    if (entry != nullptr && entry->assetBundle()) {
        manager.ClearBundleRef(entry->assetBundle(), true);
    }
}

size_t FaceControlAssetHooks::RecordsOf(const engine::Object& asset) const {
    auto found = records_.find(asset.GetInstanceID());
    return found == records_.end() ? 0 : found->second.size();
}

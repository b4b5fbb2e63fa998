// What the facial-expression asset hooks do once the scene manager has installed them: fetch an
// asset from its bundle through the resource manager, and give it back.
//
// Reference contract: every asset GetAssetSync hands out keeps the bundle reference its load
// took, recorded against that asset together with the bundle's cache key (its file, resolved at
// load time). UnloadAsset gives back one recorded reference of the asset, with the unload and
// destroy flags set, and unloads the asset from memory when that was its last record; for an
// asset without a record it only unloads the asset and gives back nothing. So a release never
// takes a reference that another holder of the bundle still counts on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

class ResourceMgr;

namespace engine {
struct AssetType;
}  // namespace engine

class FaceControlAssetHooks {
public:
    // Binds the hooks to this manager (the one current at installation).
    void BindTo(ResourceMgr* manager);

    // The named asset (the first one for an empty name) of that type from the bundle, loading
    // the bundle when needed; null when the bundle or the asset is missing, and then no
    // reference is kept. Throws engine::NullReferenceError when the bound manager is gone.
    std::shared_ptr<engine::Object> GetAssetSync(const std::string& bundlePath,
                                                 const std::string& assetName,
                                                 const engine::AssetType* type);
    // The asset name is not used.
    void UnloadAsset(const std::string& bundlePath, const std::string& assetName,
                     const std::shared_ptr<engine::Object>& asset);

    // References held for an asset.
    size_t RecordsOf(const engine::Object& asset) const;

private:
    struct Record {
        std::string bundlePath;  // as the caller gave it
        std::string cacheKey;    // the bundle file the reference was taken on
    };

    ResourceMgr& Manager() const;
    // Gives back the one reference a load of `bundlePath` took when it produced no bundle.
    void ReleaseFailedLoad(const std::string& bundlePath);
    void GiveBack(const Record& record);

    engine::Handle<ResourceMgr> manager_;
    std::unordered_map<int32_t, std::vector<Record>> records_;  // by the asset's instance id
};

// The hook table where the precompiled render runtime and the pipeline's hot-update module meet
// without naming each other's code: static slots, each a callback of a fixed signature, plus the
// bundle-folder path. All slots start empty; whoever owns an operation stores it, whoever needs it
// calls through the slot. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "host/render/AssetCallbacks.h"
#include "platform/core/Callback.h"

namespace engine {
struct AssetType;
}  // namespace engine

namespace KVRS::Rendering {

using LoadAssetBundleDelegate =
    engine::Callback<void(const std::string& bundleName, AssetBundleCallback onLoaded)>;
using ReleaseAssetBundleDelegate = engine::Callback<void(
    const std::string& bundleName, bool unloadBundle, bool destroyLoadedAssets)>;
// type: the wanted asset type, or null for any.
using LoadObjectDelegate = engine::Callback<void(
    const std::string& bundleName, const std::string& assetName, const engine::AssetType* type,
    AssetCallback onGotAsset, bool clearRef, bool unloadBundle)>;
using ReleaseObjectDelegate = engine::Callback<void(std::shared_ptr<engine::Object> obj)>;

class AOTInterface {
public:
    AOTInterface() = delete;

    // The asset hooks, bound by AssetLoaderUtils::Init to the resource manager.
    static inline LoadAssetBundleDelegate loadAssetBundleDel;
    static inline ReleaseAssetBundleDelegate releaseAssetBundleDel;
    static inline LoadObjectDelegate loadObjectDel;
    static inline ReleaseObjectDelegate releaseObjectDel;

    // The bundle folder ("AssetBundles/" under the persistent or the packaged root), written by
    // the entry component while it wakes.
    static inline std::string assetBundlePath;
};

}  // namespace KVRS::Rendering

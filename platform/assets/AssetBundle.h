// An asset bundle: a zip archive with the listing "bundle.json" and one entry per asset. Loaded
// from a file or from memory, blocking or across frames; assets are made from their entries on
// first load and the same object is handed out again while it lives. One bundle of a name is
// loaded at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetBundleRequests.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/BundleListing.h"
#include "platform/assets/ZipArchive.h"
#include "platform/core/Object.h"

namespace engine {

class AssetBundle : public Object {
public:
    // Null (with an error log naming the file and the fault, or the bundle already loaded) when
    // the bundle cannot be loaded; nothing of a failed load stays behind.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes);
    // Complete in a later frame (LoadScheduler); the request's bundle is null on failure.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(
        std::vector<uint8_t> bytes);

    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    // The loaded bundle whose listing has this name.
    static std::shared_ptr<AssetBundle> FindLoaded(std::string_view name);
    // Unloads every loaded bundle (tests, shut-down).
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    ~AssetBundle() override;

    const BundleListing& listing() const { return listing_; }
    bool isLoaded() const { return archive_.has_value(); }
    // Asset names in stored order.
    std::vector<std::string> GetAllAssetNames() const;
    // Names of the scenes the bundle holds, in stored order.
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(std::string_view name) const;

    // The first asset of the name (exact, else ignoring case, else by the file name without
    // folder and extension) and, when given, of the type; null with an error log when an entry
    // cannot be read or made, null without one when nothing matches.
    std::shared_ptr<Object> LoadAsset(std::string_view name, const AssetType* type = nullptr);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, &AssetTypeOf<T>::value));
    }
    std::vector<std::shared_ptr<Object>> LoadAllAssets(const AssetType* type = nullptr);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string name,
                                                       const AssetType* type = nullptr);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const AssetType* type = nullptr);

    // The raw bytes of an asset's entry (scenes are read by the scene loader this way); nothing
    // when no such asset is there or the bundle is unloaded. Throws IoError for a damaged entry.
    std::optional<std::vector<uint8_t>> ReadEntry(std::string_view assetName,
                                                  const AssetType& type);

    // Leaves the loaded set and closes the archive; with unloadAllObjects, every object loaded
    // from the bundle is destroyed as well. The bundle object then tests as missing.
    void Unload(bool unloadAllObjects);

    // Objects loaded from bundles that nothing outside the engine's tables refers to any more
    // are destroyed; returns how many. The async form runs in a later frame.
    static size_t UnloadUnusedAssetsNow();
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

private:
    struct PrivateTag {};

public:
    AssetBundle(PrivateTag, ZipArchive archive, BundleListing listing, std::string source);

private:
    static std::shared_ptr<AssetBundle> Open(std::optional<ZipArchive> archive,
                                             const std::string& source, std::string& error);
    static std::shared_ptr<AssetBundle> LoadFrom(std::function<ZipArchive()> open,
                                                 const std::string& source);
    std::optional<size_t> FindAsset(std::string_view name, const AssetType* type) const;
    std::shared_ptr<Object> LoadAt(size_t index);
    const AssetType* TypeOf(size_t index) const;

    std::optional<ZipArchive> archive_;
    BundleListing listing_;
    std::string source_;  // the file, or "<memory>", for messages
    // Per listed asset; weak, so the unused-asset sweep sees only outside references.
    std::vector<std::weak_ptr<Object>> loaded_;
    int loadDepth_ = 0;  // nested loads of sibling assets
};

}  // namespace engine

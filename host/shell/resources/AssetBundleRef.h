// One entry of the resource manager's bundle cache: the loaded bundle and the references that
// callers hold on it. The entry owns nothing but the bundle handle; the count may stand at 0 or
// below while the entry stays cached.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {
class AssetBundle;
}  // namespace engine

class AssetBundleRef {
public:
    AssetBundleRef(std::shared_ptr<engine::AssetBundle> bundle, int32_t refCount)
        : _assetbundle(std::move(bundle)), _refCount(refCount) {}

    // Null when the engine failed to load an existing file.
    const std::shared_ptr<engine::AssetBundle>& assetBundle() const { return _assetbundle; }
    void set_assetBundle(std::shared_ptr<engine::AssetBundle> bundle) {
        _assetbundle = std::move(bundle);
    }
    int32_t refCount() const { return _refCount; }

    // Both saturate at the limits of the 32-bit count instead of wrapping.
    void retain(int32_t count);
    void release(int32_t count);

private:
    std::shared_ptr<engine::AssetBundle> _assetbundle;
    int32_t _refCount;
};

// The asynchronous operations of bundle loads: the bundle being loaded, and the asset (or all
// assets) being loaded from a bundle.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Object.h"

namespace engine {

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation {
public:
    // The bundle once done; null when the load failed or the bundle was already loaded.
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
    void SetResult(std::shared_ptr<AssetBundle> bundle) { bundle_ = std::move(bundle); }

private:
    std::shared_ptr<AssetBundle> bundle_;
};

class AssetBundleRequest : public AsyncOperation {
public:
    // The first asset found (null when none); all of them for a load-all request.
    const std::shared_ptr<Object>& asset() const { return asset_; }
    const std::vector<std::shared_ptr<Object>>& allAssets() const { return all_; }
    void SetResult(std::vector<std::shared_ptr<Object>> assets) {
        all_ = std::move(assets);
        asset_ = all_.empty() ? nullptr : all_.front();
    }

private:
    std::shared_ptr<Object> asset_;
    std::vector<std::shared_ptr<Object>> all_;
};

}  // namespace engine

// The two asset hooks of the facial-expression package: entry points through which code loaded
// at run time fetches expression assets and gives them back. Both are empty until the scene
// manager installs them while an expression scene is loaded; nothing in the program calls them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Callback.h"

namespace engine {
struct AssetType;
class Object;
}  // namespace engine

namespace FacialExpression {

class FacialExpressionActions {
public:
    // (bundle path, asset name, asset type) -> the asset or null.
    using GetAssetSyncCall = engine::Callback<std::shared_ptr<engine::Object>(
        const std::string& bundlePath, const std::string& assetName,
        const engine::AssetType* type)>;
    // (bundle path, asset name, asset) -> nothing.
    using UnloadAssetCall =
        engine::Callback<void(const std::string& bundlePath, const std::string& assetName,
                              const std::shared_ptr<engine::Object>& asset)>;

    FacialExpressionActions() = delete;

    static inline GetAssetSyncCall GetAssetSync;
    static inline UnloadAssetCall UnloadAsset;
};

}  // namespace FacialExpression

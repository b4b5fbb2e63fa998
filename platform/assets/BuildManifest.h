// The build manifest of a set of bundles, stored in the manifest bundle "dependencies": every
// bundle name with its direct dependencies. All dependencies are the transitive closure, each
// dependency listed after its own dependencies, so loading in that order is always safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"

namespace engine {

inline constexpr std::string_view kManifestBundleName = "dependencies";

class BuildManifest : public Object {
public:
    BuildManifest() = default;
    explicit BuildManifest(std::string name) : Object(std::move(name)) {}

    // Throws AssetFormatError naming `what`.
    static std::shared_ptr<BuildManifest> Parse(std::span<const uint8_t> bytes,
                                                std::string_view what);
    nlohmann::json ToJson() const;

    void Add(std::string bundle, std::vector<std::string> dependencies);

    // Every bundle name, sorted.
    std::vector<std::string> GetAllAssetBundles() const;
    // The direct dependencies as listed; empty for an unknown bundle.
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Direct and indirect dependencies without the bundle itself; a cycle is cut, not followed.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> bundles_;
};

template <>
struct AssetTypeOf<BuildManifest> {
    static constexpr const AssetType& value = asset_types::BuildManifest;
};

}  // namespace engine

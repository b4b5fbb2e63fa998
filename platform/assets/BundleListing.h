// The listing "bundle.json" at the root of every asset bundle: the bundle's name, its direct
// dependencies and its assets in stored order (name, type, zip entry, per-type settings).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::string_view kBundleListingEntry = "bundle.json";

struct BundleAssetEntry {
    std::string name;
    std::string type;   // a word of the asset type table ("text", "texture", "prefab", ...)
    std::string entry;  // zip entry holding the asset's bytes; confined relative path
    nlohmann::json settings = nlohmann::json::object();  // the whole listing object
};

struct BundleListing {
    std::string name;  // the bundle path, as the build manifest names it
    std::vector<std::string> dependencies;
    std::vector<BundleAssetEntry> assets;

    // Throws AssetFormatError naming `what` and the fault.
    static BundleListing Parse(std::span<const uint8_t> bytes, std::string_view what);
    static BundleListing FromJson(const nlohmann::json& json, std::string_view what);
    nlohmann::json ToJson() const;
};

}  // namespace engine

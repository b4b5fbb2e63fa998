// The asset types a bundle listing may name, each with the loader that makes its object from the
// entry's bytes. The engine's own types are one table in AssetTypeRegistry.cpp; later areas add
// theirs with Register from their start-up code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"

namespace engine {

struct AssetSource {
    std::string name;                // the asset's name
    std::string what;                // "<container>:<entry>", for messages
    const nlohmann::json* settings;  // the listing object (per-type fields)
    std::vector<uint8_t> bytes;      // the entry's bytes
    // Another asset of the same container (a sprite's texture, a material's shader), or null.
    std::function<std::shared_ptr<Object>(std::string_view name, const AssetType& type)> sibling;
};

// Throws AssetFormatError (or ArgumentError from field loading) for bad content.
using AssetLoader = std::function<std::shared_ptr<Object>(AssetSource& source)>;

struct AssetTypeEntry {
    std::string word;           // the listing's "type"
    const AssetType* produces;  // the type of the objects it makes
    AssetLoader load;
};

class AssetTypeRegistry {
public:
    // Null for a word no table row or registration names.
    static const AssetTypeEntry* Find(std::string_view word);
    // Adds or replaces a row.
    static void Register(AssetTypeEntry entry);
    static std::vector<std::string> Words();
};

}  // namespace engine

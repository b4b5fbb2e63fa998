/*
 * Maps the type word of a bundle listing to the loader that builds the object. Find, Register and
 * Words all work on one table, created on first use and filled with the built-in rows. No method
 * takes a lock, so registrations must be finished before other threads look words up.
 */
#include "platform/assets/AssetTypeRegistry.h"

#include <algorithm>

#include "platform/assets/AssetLoaders.h"
#include "platform/assets/TextureLoading.h"

namespace engine {
namespace {

// The engine's own asset types: listing word, produced type, loader.
std::vector<AssetTypeEntry> BuiltinTypes() {
    return {
        {"text", &asset_types::TextAsset, LoadTextAsset},
        {"settings", &asset_types::Settings, LoadSettingsAsset},
        {"manifest", &asset_types::BuildManifest, LoadBuildManifest},
        {"texture", &asset_types::Texture2D, LoadTexture},
        {"sprite", &asset_types::Sprite, LoadSprite},
        {"prefab", &asset_types::GameObject, LoadPrefab},
        {"scene", &asset_types::Scene, LoadSceneAssetRefused},
        {"material", &asset_types::Material, LoadMaterial},
        {"shader", &asset_types::Shader, LoadShader},
    };
}

std::vector<AssetTypeEntry>& Table() {
    // A function-local static, so a Register call during start-up finds the built-in rows in
    // place, whatever the initialization order.
    static std::vector<AssetTypeEntry> table = BuiltinTypes();
    return table;
}

}  // namespace

const AssetTypeEntry* AssetTypeRegistry::Find(std::string_view word) {
    for (const auto& entry : Table()) {
        if (entry.word == word) {
            // Points into the vector, so a later Register that grows the table invalidates it.
            return &entry;
        }
    }
    return nullptr;
}

void AssetTypeRegistry::Register(AssetTypeEntry entry) {
    auto& table = Table();
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const AssetTypeEntry& row) { return row.word == entry.word; });
    // A replaced row keeps its position, so the order of Words() does not change.
    if (it != table.end()) {
        *it = std::move(entry);
    } else {
        table.push_back(std::move(entry));
    }
}

std::vector<std::string> AssetTypeRegistry::Words() {
    std::vector<std::string> words;
    for (const auto& entry : Table()) {
        words.push_back(entry.word);
    }
    return words;
}

}  // namespace engine

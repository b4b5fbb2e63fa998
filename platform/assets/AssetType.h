// Asset types for typed loads: a name and a base, so a load asking for a base type (or for any
// object) matches every type derived from it without loading the asset first.
#pragma once

#include <string_view>

namespace engine {

struct AssetType {
    std::string_view name;
    const AssetType* base = nullptr;

    // True when this type is `other` or derives from it.
    bool IsA(const AssetType& other) const {
        for (const AssetType* type = this; type != nullptr; type = type->base) {
            if (type == &other) {
                return true;
            }
        }
        return false;
    }
};

// The engine's asset types. Later areas define theirs beside their classes.
namespace asset_types {
inline constexpr AssetType Object{"Object"};
inline constexpr AssetType TextAsset{"TextAsset", &Object};
inline constexpr AssetType Settings{"ScriptableObject", &Object};
inline constexpr AssetType Texture{"Texture", &Object};
inline constexpr AssetType Texture2D{"Texture2D", &Texture};
inline constexpr AssetType Sprite{"Sprite", &Object};
inline constexpr AssetType GameObject{"GameObject", &Object};  // prefabs and templates
inline constexpr AssetType Material{"Material", &Object};
inline constexpr AssetType Shader{"Shader", &Object};
inline constexpr AssetType Scene{"SceneAsset", &Object};
inline constexpr AssetType BuildManifest{"AssetBundleManifest", &Object};
}  // namespace asset_types

// The asset type of a C++ asset class; specialised beside each class that bundles can hold.
template <class T>
struct AssetTypeOf;

}  // namespace engine

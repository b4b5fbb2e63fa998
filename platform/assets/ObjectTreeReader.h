// Scene and template files: JSON object trees whose components are made by type name through
// the component registry and filled with LoadFields. The trees are built detached; the caller
// makes them live (Scene::Adopt, parenting or Instantiate).
//
// A field that refers to an object or a component of the same file holds {"$ref": "<path>"}
// or {"$ref": "<path>#<ComponentType>"}, the path being the names from a top-level object of
// the file down ("Panel/Ok"). References are resolved after the whole tree is built; the
// component then receives {"instanceID": <id>} in their place (see ReferencedObject).
//
// A field that names an asset of the bundle (or resources folder) the file came from holds
// {"$asset": "<asset name>"}; the reader's asset lookup loads it, the component receives
// {"instanceID": <id>} the same way, and the reader keeps the asset alive until every component
// has loaded its fields (a component that keeps it holds a handle).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/SceneObject.h"

namespace engine {

inline constexpr int kMaxTreeDepth = 128;

// The asset of the file's container with that name (any type), or null. An empty lookup makes
// every "$asset" field a format error.
using AssetLookup = std::function<std::shared_ptr<Object>(std::string_view name)>;

// One object tree (a template or prefab file). Throws AssetFormatError naming `what`, the object
// and the fault (an unknown component type names the type, a missing asset names the asset).
std::shared_ptr<SceneObject> BuildObjectTree(const nlohmann::json& root, std::string_view what,
                                             const AssetLookup& assets = {});
std::shared_ptr<SceneObject> ReadObjectTree(std::span<const uint8_t> bytes, std::string_view what,
                                            const AssetLookup& assets = {});

// A scene file: {"name": ..., "roots": [object, ...]}.
struct SceneFile {
    std::string name;  // may be empty: the scene is then named by whoever loads it
    std::vector<std::shared_ptr<SceneObject>> roots;
};
SceneFile ReadSceneFile(std::span<const uint8_t> bytes, std::string_view what,
                        const AssetLookup& assets = {});

template <>
struct AssetTypeOf<SceneObject> {
    static constexpr const AssetType& value = asset_types::GameObject;
};

// The object a resolved reference field names, if it is alive and of type T; null otherwise.
template <class T>
T* ReferencedObject(const nlohmann::json& field) {
    if (!field.is_object()) {
        return nullptr;
    }
    auto id = field.find("instanceID");
    if (id == field.end() || !id->is_number_integer()) {
        return nullptr;
    }
    const int64_t value = id->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) {
        return nullptr;
    }
    return dynamic_cast<T*>(Object::FindByInstanceID(static_cast<int32_t>(value)).get());
}

}  // namespace engine

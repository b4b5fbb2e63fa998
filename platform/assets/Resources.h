// Resources: assets loaded by path from <package>/resources/, the path written without its
// extension ("UI/Panel" finds "UI/Panel.prefab"). Extensions give the kind: .asset settings
// (JSON), .prefab template (object tree), .png .jpg .jpeg texture (or sprite of the whole
// picture), anything else text. The same object is handed out again while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/assets/AssetBundleRequests.h"
#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"

namespace engine {

class Transform;
class SceneObject;

class Resources {
public:
    // Null when no file of that path (and type) is there; null with an error log when the file
    // cannot be read or made into the asset.
    static std::shared_ptr<Object> Load(std::string_view path, const AssetType* type = nullptr);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, &AssetTypeOf<T>::value));
    }
    static std::shared_ptr<AssetBundleRequest> LoadAsync(std::string path,
                                                         const AssetType* type = nullptr);
    // A template loaded by path and instantiated (live) under the parent, or at the root of the
    // active scene without one; null when there is no such template.
    static std::shared_ptr<SceneObject> InstantiateTemplate(std::string_view path,
                                                            Transform* parent = nullptr);
    // Destroys one loaded asset now. Every call on an asset is counted (tests read the count).
    static void UnloadAsset(Object* asset);
    // How many times UnloadAsset was called on the object with this instance id.
    static int UnloadCount(int32_t instanceId);
    static void ResetUnloadCounts();
    // The sweep of loaded objects nothing refers to any more, in a later frame.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Forgets the objects handed out so far (tests).
    static void ClearCache();
};

}  // namespace engine

// Loaders of the engine's own asset types (rows of the table in AssetTypeRegistry.cpp).
#pragma once

#include <memory>

#include "platform/assets/AssetTypeRegistry.h"

namespace engine {

std::shared_ptr<Object> LoadTextAsset(AssetSource& source);
std::shared_ptr<Object> LoadSettingsAsset(AssetSource& source);
std::shared_ptr<Object> LoadBuildManifest(AssetSource& source);
// A prefab is a detached object tree (see ObjectTreeReader.h), instantiated by its users.
std::shared_ptr<Object> LoadPrefab(AssetSource& source);
// {"name": shader name, "properties": {...}}; the object is named by the shader name.
std::shared_ptr<Object> LoadShader(AssetSource& source);
// {"shader": shader name, "properties": {...}}
std::shared_ptr<Object> LoadMaterial(AssetSource& source);
// Scenes are opened by the scene manager, never handed out as objects.
std::shared_ptr<Object> LoadSceneAssetRefused(AssetSource& source);

}  // namespace engine

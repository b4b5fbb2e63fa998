// The callback types through which bundles and assets reach whoever asked for them: the resource
// manager's requests and the asset hooks of the render pipeline's hook table share them, so a
// hook binds straight to the manager's operation. Each is the engine's multicast callback with
// the signature of its callback type; every user names the alias, never the Callback spelling.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Callback.h"

namespace engine {
class AssetBundle;
class Object;
}  // namespace engine

// (asset bundle) -> nothing: a loaded bundle, or null when the load failed.
using AssetBundleCallback = engine::Callback<void(std::shared_ptr<engine::AssetBundle>)>;
// (engine object) -> nothing: a loaded asset, or null.
using AssetCallback = engine::Callback<void(std::shared_ptr<engine::Object>)>;
// (array of engine objects) -> nothing: every asset of a load-all, possibly none.
using AssetArrayCallback = engine::Callback<void(std::vector<std::shared_ptr<engine::Object>>)>;
// () -> nothing: the end of Init and of a shader-cache load.
using ActionCallback = engine::Callback<void()>;

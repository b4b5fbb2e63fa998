// Binds the resource manager's asynchronous asset load, total bundle load and total release,
// and the engine's deferred destroy of an object, to the asset hooks of the render pipeline's
// hook table, so the pipeline's hot-update module loads its assets through the application's
// reference-counted bundle layer. It lives with the resource manager (not in the render runtime)
// because the render runtime must not depend on the application shell.
#pragma once

namespace KVRS::Rendering::HotUpdate {

class AssetLoaderUtils {
public:
    AssetLoaderUtils() = delete;

    // Replaces the four hooks with fresh bindings to the registered ResourceMgr (the hooks keep
    // that instance alive). Throws engine::NullReferenceError when no manager is registered.
    static void Init();
};

}  // namespace KVRS::Rendering::HotUpdate

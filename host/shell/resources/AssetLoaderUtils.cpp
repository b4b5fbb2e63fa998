/*
 * Points the render pipeline's global hooks at the registered resource manager and at the engine's
 * object destroy. The manager has to be registered before Init runs; the check comes before the
 * first assignment, so a failed call leaves the hooks as they were.
 */
#include "host/shell/resources/AssetLoaderUtils.h"

#include <memory>

#include "host/render/AOTInterface.h"
#include "host/shell/resources/ResourceMgr.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"

namespace KVRS::Rendering::HotUpdate {

void AssetLoaderUtils::Init() {
    ResourceMgr* manager = ResourceMgr::Inst();
    if (manager == nullptr) {
        throw engine::NullReferenceError("AssetLoaderUtils.Init: ResourceMgr.Inst is not set");
    }
    // Binding a shared pointer instead of the raw one is what lets the hooks hold on to the
    // manager.
    auto target = std::static_pointer_cast<ResourceMgr>(manager->shared_from_this());
    // The member pointers name the base's slots; calls dispatch to the instance's overrides.
    using GetAsset = void (BaseResourceMgr::*)(const std::string&, const std::string&,
                                               const engine::AssetType*, AssetCallback, bool, bool);
    using TotalLoad = void (BaseResourceMgr::*)(const std::string&, AssetBundleCallback);
    using TotalRelease = void (BaseResourceMgr::*)(const std::string&, bool, bool);

    // The cast to the alias type picks the overload with exactly this signature.
    AOTInterface::loadObjectDel =
        LoadObjectDelegate::Bind(target, static_cast<GetAsset>(&BaseResourceMgr::getAssetAsync));
    // Destroy takes a raw pointer; the by-value parameter holds the object during the call.
    AOTInterface::releaseObjectDel = ReleaseObjectDelegate::FromFunctor(
        [](std::shared_ptr<engine::Object> obj) { engine::Object::Destroy(obj.get()); });
    AOTInterface::loadAssetBundleDel = LoadAssetBundleDelegate::Bind(
        target, static_cast<TotalLoad>(&BaseResourceMgr::loadAssetBundleTotallyAsync));
    AOTInterface::releaseAssetBundleDel = ReleaseAssetBundleDelegate::Bind(
        target, static_cast<TotalRelease>(&BaseResourceMgr::ClearBundleRefTotally));
}

}  // namespace KVRS::Rendering::HotUpdate

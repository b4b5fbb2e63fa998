/*
 * Lets scripts open asset bundles and load assets from them, at once or through a request object.
 * Each load has two glue functions, one with a type argument and one without, which share one
 * script name and pass on to the bundle's overloads. The blocking forms return the asset or assets
 * directly. The asynchronous ones return an AssetBundleRequest, whose table is registered here
 * too, with results read from its properties.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <memory>
#include <string>
#include <vector>

#include "host/bindings/common/AssetTypeArg.h"
#include "host/bindings/toolkit/ToolkitGlue.h"
#include "platform/assets/AssetBundle.h"
#include "platform/lua/LuaBinding.h"

using namespace engine::bind;
using engine::AssetBundle;
using engine::AssetBundleCreateRequest;
using engine::AssetBundleRequest;
using engine::Object;
using bindings::AssetTypeArg;

namespace {

using Objects = std::vector<std::shared_ptr<Object>>;

// The name is only a view of the caller's characters, which is enough because it is used before
// the call returns.
std::shared_ptr<Object> LoadAsset(AssetBundle& bundle, std::string_view name) {
    return bundle.LoadAsset(name);
}
// AssetTypeArg is the binding's wrapper for the script's type argument; the host is given the type
// held inside it.
std::shared_ptr<Object> LoadAssetOfType(AssetBundle& bundle, std::string_view name,
                                        AssetTypeArg type) {
    return bundle.LoadAsset(name, type.type);
}
Objects LoadAllAssets(AssetBundle& bundle) {
    return bundle.LoadAllAssets();
}
Objects LoadAllAssetsOfType(AssetBundle& bundle, AssetTypeArg type) {
    return bundle.LoadAllAssets(type.type);
}
// Takes an owned string, unlike LoadAsset, and moves it into the host call, so the name does not
// depend on the caller's characters while the load is still running.
std::shared_ptr<AssetBundleRequest> LoadAssetAsync(AssetBundle& bundle, std::string name) {
    return bundle.LoadAssetAsync(std::move(name));
}
std::shared_ptr<AssetBundleRequest> LoadAssetAsyncOfType(AssetBundle& bundle, std::string name,
                                                         AssetTypeArg type) {
    return bundle.LoadAssetAsync(std::move(name), type.type);
}
std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(AssetBundle& bundle) {
    return bundle.LoadAllAssetsAsync();
}
std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsyncOfType(AssetBundle& bundle,
                                                             AssetTypeArg type) {
    return bundle.LoadAllAssetsAsync(type.type);
}

}  // namespace

// A load names its asset and, when it gives one, the type as the asset class's table
// (`bundle:LoadAsset("hero", engine.Sprite)`); nil stands for any asset.
void engine_AssetBundleWrap::Register(engine::LuaState& state) {
    // In the paired entries the typed form takes exactly one argument more:
    // bundle:LoadAsset("hero") fits LoadAsset, and with engine.Sprite added it fits
    // LoadAssetOfType. Both glue functions must stay under the same string, or scripts lose one of
    // the forms.
    Class<AssetBundle, Object>(state, "AssetBundle")
        .Function<Fn<&AssetBundle::LoadFromFile>>("LoadFromFile")
        .Function<Fn<&AssetBundle::LoadFromMemory>>("LoadFromMemory")
        .Function<Fn<&AssetBundle::LoadFromFileAsync>>("LoadFromFileAsync")
        .Function<Fn<&AssetBundle::LoadFromMemoryAsync>>("LoadFromMemoryAsync")
        .Function<Fn<&AssetBundle::GetAllLoadedAssetBundles>>("GetAllLoadedAssetBundles")
        .Function<Fn<&AssetBundle::UnloadAllAssetBundles>>("UnloadAllAssetBundles")
        .Function<Fn<&AssetBundle::GetAllAssetNames>>("GetAllAssetNames")
        .Function<Fn<&AssetBundle::GetAllScenePaths>>("GetAllScenePaths")
        .Function<Fn<&AssetBundle::Contains>>("Contains")
        .Function<SelfFn<&LoadAsset>, SelfFn<&LoadAssetOfType>>("LoadAsset")
        .Function<SelfFn<&LoadAssetAsync>, SelfFn<&LoadAssetAsyncOfType>>("LoadAssetAsync")
        .Function<SelfFn<&LoadAllAssets>, SelfFn<&LoadAllAssetsOfType>>("LoadAllAssets")
        .Function<SelfFn<&LoadAllAssetsAsync>, SelfFn<&LoadAllAssetsAsyncOfType>>(
            "LoadAllAssetsAsync")
        .Function<Fn<&AssetBundle::Unload>>("Unload")
        .Eq()
        .ToString()
        .Property<&AssetBundle::isLoaded>("isLoaded")
        .End();
}

void engine_AssetBundleCreateRequestWrap::Register(engine::LuaState& state) {
    // The table has no New entry, so scripts receive these requests and do not construct them.
    // AsyncOperation is named as the base class.
    Class<AssetBundleCreateRequest, engine::AsyncOperation>(state, "AssetBundleCreateRequest")
        .ToString()
        .Property<&AssetBundleCreateRequest::assetBundle>("assetBundle")
        .End();
}

void engine_AssetBundleRequestWrap::Register(engine::LuaState& state) {
    // One class serves both kinds of asynchronous load, since LoadAssetAsync and
    // LoadAllAssetsAsync both return it; that is why a single asset and the whole list are both
    // published.
    Class<AssetBundleRequest, engine::AsyncOperation>(state, "AssetBundleRequest")
        .ToString()
        .Property<&AssetBundleRequest::asset>("asset")
        .Property<&AssetBundleRequest::allAssets>("allAssets")
        .End();
}

// The asset-bundle manager's script table. Overloads of one count are tried in the order listed;
// defaults the scripts may leave out are passed here.
#include <memory>
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/common/AssetTypeArg.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/bindings/shell/ResourceWrapsRelay.h"
#include "host/shell/resources/BaseResourceMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Component.h"
#include "platform/lua/LuaBinding.h"

namespace {

using Mgr = BaseResourceMgr;
using Bundle = BaseResourceMgr::Bundle;
using Asset = BaseResourceMgr::Asset;
using Type = bindings::AssetTypeArg;  // a class table or nil
using BundleCall = callbacks::engine_Events_EventAction_engine_AssetBundle;
using AssetCall = callbacks::engine_Events_EventAction_engine_Object;
using AssetsCall = callbacks::engine_Events_EventAction_engine_Objects;

// The untyped forms of the two synchronous loads take four arguments after the manager, and the
// typed glue below takes five. The casts are needed because both names are overloaded.
constexpr auto kLoadAssetSync =
    static_cast<Asset (Mgr::*)(Bundle, const std::string&, bool, bool)>(&Mgr::LoadAssetSync);
constexpr auto kGetAssetSync =
    static_cast<Asset (Mgr::*)(const std::string&, const std::string&, bool, bool)>(
        &Mgr::getAssetSync);
// Takes a bundle and one flag, the same count as the path glue ClearBundleRefPath, so the two are
// told apart by the type of the first argument.
constexpr auto kClearBundleRef = static_cast<void (Mgr::*)(Bundle, bool)>(&Mgr::ClearBundleRef);
constexpr auto kClearBundleRefPath =
    static_cast<void (Mgr::*)(const std::string&, bool, bool)>(&Mgr::ClearBundleRef);

// Unwraps the script's type argument into the engine type the host expects. The bundle arrives by
// value and is moved on, which spares a second copy of the handle.
Asset LoadAssetSyncTyped(Mgr& self, Bundle bundle, const std::string& assetName, Type type,
                         bool clearRef, bool unloadBundle) {
    return self.LoadAssetSync(std::move(bundle), assetName, type.type, clearRef, unloadBundle);
}

// Works like LoadAssetSyncTyped, but names the bundle by its path, so there is no handle to move.
Asset GetAssetSyncTyped(Mgr& self, const std::string& path, const std::string& assetName,
                        Type type, bool clearRef, bool unloadBundle) {
    return self.getAssetSync(path, assetName, type.type, clearRef, unloadBundle);
}

// Fixes the callback parameter to the listed System_Action type, from which the binding reads the
// signature. Any conversion to the host's own parameter type happens in this call.
void Init(Mgr& self, const callbacks::System_Action& callback) {
    self.Init(callback);
}

void LoadTotallyAsync(Mgr& self, const std::string& path, const BundleCall& callback) {
    self.loadAssetBundleTotallyAsync(path, callback);
}

void LoadBundleAsync(Mgr& self, const std::string& path, const BundleCall& callback) {
    self.loadAssetBundleAsync(path, callback);
}

// Takes six arguments after the manager; the version without a type takes five, so a script must
// pass both flags for either to match.
void GetAssetAsyncTyped(Mgr& self, const std::string& path, const std::string& assetName, Type type,
                        const AssetCall& callback, bool clearRef, bool unloadBundle) {
    self.getAssetAsync(path, assetName, type.type, callback, clearRef, unloadBundle);
}

void GetAssetAsync(Mgr& self, const std::string& path, const std::string& assetName,
                   const AssetCall& callback, bool clearRef, bool unloadBundle) {
    self.getAssetAsync(path, assetName, callback, clearRef, unloadBundle);
}

// The three LoadAssetAsync forms differ in length: six arguments with name and type, five with the
// name alone, four with neither.
void LoadAssetAsyncTyped(Mgr& self, Bundle bundle, const std::string& assetName, Type type,
                         const AssetCall& callback, bool clearRef, bool unloadBundle) {
    self.LoadAssetAsync(std::move(bundle), assetName, type.type, callback, clearRef, unloadBundle);
}

void LoadAssetAsyncNamed(Mgr& self, Bundle bundle, const std::string& assetName,
                         const AssetCall& callback, bool clearRef, bool unloadBundle) {
    self.LoadAssetAsync(std::move(bundle), assetName, callback, clearRef, unloadBundle);
}

// Passes no asset name at all, which leaves the choice of asset to the host's overload.
void LoadAssetAsyncFirst(Mgr& self, Bundle bundle, const AssetCall& callback, bool clearRef,
                         bool unloadBundle) {
    self.LoadAssetAsync(std::move(bundle), callback, clearRef, unloadBundle);
}

// The host wants an AssetArrayCallback here, so the script's callback is wrapped by RelayTo
// instead of being passed straight through as in the single-asset loads.
void LoadAllAssetAsync(Mgr& self, Bundle bundle, Type type, const AssetsCall& callback,
                       bool clearRef, bool unloadBundle) {
    self.LoadAllAssetAsync(std::move(bundle), type.type,
                           shell_bindings::RelayTo<AssetArrayCallback>(callback), clearRef,
                           unloadBundle);
}

// Makes the same conversions as LoadAllAssetAsync but calls the underscored method and returns its
// routine to the script, so the return value must not be dropped.
BaseResourceMgr::RoutinePtr LoadAllAssetAsyncRoutine(Mgr& self, Bundle bundle, Type type,
                                                     const AssetsCall& callback, bool clearRef,
                                                     bool unloadBundle) {
    return self._LoadAllAssetAsync(std::move(bundle), type.type,
                                   shell_bindings::RelayTo<AssetArrayCallback>(callback), clearRef,
                                   unloadBundle);
}

// Supplies false for the last flag when the script gives only a path and unloadBundle. The call
// goes through self and so reaches the member, whose three-argument form is also bound directly.
void ClearBundleRefPath(Mgr& self, const std::string& path, bool unloadBundle) {
    self.ClearBundleRef(path, unloadBundle, false);
}

// Fills in false for the final flag in the same way; scripts that need another value use the
// three-argument host method listed beside it.
void ClearBundleRefTotally(Mgr& self, const std::string& path, bool unloadBundle) {
    self.ClearBundleRefTotally(path, unloadBundle, false);
}

}  // namespace

void BaseResourceMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The order inside ClearBundleRef matters. A call with two arguments is first tried as a
    // bundle and a flag, then as a path and a flag, while three arguments fit the direct path
    // form. So a path with true becomes ClearBundleRef(path, true, false). The typed loads are
    // longer than their untyped partners and do not compete with them on count.
    Class<BaseResourceMgr, engine::Component>(state, "BaseResourceMgr")
        .Function<SelfFn<&Init>>("Init")
        .Function<Fn<&Mgr::GetAllDependencies>>("GetAllDependencies")
        .Function<Fn<&Mgr::AssetExist>>("AssetExist")
        .Function<Fn<&Mgr::loadAssetBundleSync>>("loadAssetBundleSync")
        .Function<SelfFn<&LoadAssetSyncTyped>, Fn<kLoadAssetSync>>("LoadAssetSync")
        .Function<SelfFn<&GetAssetSyncTyped>, Fn<kGetAssetSync>>("getAssetSync")
        .Function<SelfFn<&LoadTotallyAsync>>("loadAssetBundleTotallyAsync")
        .Function<SelfFn<&LoadBundleAsync>>("loadAssetBundleAsync")
        .Function<SelfFn<&GetAssetAsyncTyped>, SelfFn<&GetAssetAsync>>("getAssetAsync")
        .Function<SelfFn<&LoadAssetAsyncTyped>, SelfFn<&LoadAssetAsyncNamed>,
                  SelfFn<&LoadAssetAsyncFirst>>("LoadAssetAsync")
        .Function<SelfFn<&LoadAllAssetAsync>>("LoadAllAssetAsync")
        .Function<SelfFn<&LoadAllAssetAsyncRoutine>>("_LoadAllAssetAsync")
        .Function<Fn<kClearBundleRef>, SelfFn<&ClearBundleRefPath>, Fn<kClearBundleRefPath>>(
            "ClearBundleRef")
        .Function<SelfFn<&ClearBundleRefTotally>, Fn<&Mgr::ClearBundleRefTotally>>(
            "ClearBundleRefTotally")
        .Function<Fn<&Mgr::unloadUnusedAssetBundles>>("unloadUnusedAssetBundles")
        .Function<Fn<&Mgr::dumpAssetBundles>>("dumpAssetBundles")
        .Function<Fn<&Mgr::ResUnloadAsync>>("ResUnloadAsync")
        .Eq()
        .ToString()
        .Field<&Mgr::LogLoad>("LogLoad")
        .Field<&Mgr::UnloadDependencyImmediately>("UnloadDependencyImmediately")
        .End();
}

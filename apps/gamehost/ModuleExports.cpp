// The host entry points that code modules call. A module resolves its undefined symbols against
// the program's exported symbols (ENABLE_EXPORTS), so an entry point that no host code calls yet
// (AssetLoaderUtils::Init is called only by the pipeline's hot-update module) must still be
// linked in: the table below references each one, which keeps its library member in the program.
#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "host/patch/hotupdate/LoadDll.h"
#include "host/shell/resources/AssetLoaderUtils.h"
#include "platform/modules/ModuleRegistrar.h"

namespace {

struct ModuleEntryPoints {
    void (*bindAssetHooks)();
    void (*announce)(const KVRS::HotUpdate::Module&);
    void (*setModuleName)(engine::ModuleRegistrar*, std::string) noexcept;
    const std::type_info* loadedInterface;
};

[[gnu::used]] const ModuleEntryPoints kModuleEntryPoints{
    &KVRS::Rendering::HotUpdate::AssetLoaderUtils::Init,
    &KVRS::HotUpdate::LoadDll::OnDllLoaded,
    [](engine::ModuleRegistrar* registrar, std::string name) noexcept {
        registrar->SetName(std::move(name));
    },
    &typeid(KVRS::HotUpdate::IOnDllLoaded),
};

}  // namespace

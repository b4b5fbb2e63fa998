// The module of docs/modules.md, as it stands there (a test compares the two).
#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "platform/core/Log.h"
#include "platform/modules/ModuleRegistrar.h"

class Greeter : public KVRS::HotUpdate::IOnDllLoaded {
public:
    void OnDllLoaded() override { engine::Log::Info("Greeter loaded"); }
};

GAMEHOST_MODULE_ENTRY(registrar) {
    registrar.SetName("Sample.Greeter");
    registrar.AddType<Greeter>("Sample.Greeter.Greeter",
                               {KVRS::HotUpdate::IOnDllLoaded::kTypeFullName});
}

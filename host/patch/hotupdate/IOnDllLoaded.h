// The interface by which a hotfix module announces itself: each of its concrete implementations
// is created with its constructor without arguments and called once, right after the module has
// loaded. Modules include this header and register their implementations under the interface's
// full name, kTypeFullName.
#pragma once

#include "platform/modules/ModuleObject.h"

namespace KVRS::HotUpdate {

class IOnDllLoaded : public engine::ModuleObject {
public:
    static constexpr const char* kTypeFullName = "KVRS.HotUpdate.IOnDllLoaded";

    ~IOnDllLoaded() override;
    virtual void OnDllLoaded() = 0;
};

}  // namespace KVRS::HotUpdate

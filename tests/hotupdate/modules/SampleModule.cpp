// A hotfix module for the tests: two concrete IOnDllLoaded implementations with an abstract one
// between them, and a plain type. Each constructor and call writes one info line to the engine
// log, prefixed with the module's name (TEST_MODULE_NAME), so tests see the order.
// THROW_IN=ctor makes the second implementation's constructor throw, THROW_IN=call the first
// implementation's OnDllLoaded.
#include <stdexcept>
#include <string>

#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "platform/core/Log.h"
#include "platform/modules/ModuleRegistrar.h"

namespace {

#define THROW_NONE 0
#define THROW_CTOR 1
#define THROW_CALL 2
#ifndef TEST_MODULE_THROW
#define TEST_MODULE_THROW THROW_NONE
#endif

void Say(const std::string& what) {
    engine::Log::Info(std::string(TEST_MODULE_NAME) + ": " + what);
}

class First : public KVRS::HotUpdate::IOnDllLoaded {
public:
    First() { Say("new First"); }
    void OnDllLoaded() override {
        Say("First.OnDllLoaded");
        if (TEST_MODULE_THROW == THROW_CALL) {
            throw std::runtime_error("First.OnDllLoaded failed");
        }
    }
};

class Abstract : public KVRS::HotUpdate::IOnDllLoaded {
public:
    Abstract() { Say("new Abstract"); }
    virtual void More() = 0;
};

class Second : public KVRS::HotUpdate::IOnDllLoaded {
public:
    Second() {
        if (TEST_MODULE_THROW == THROW_CTOR) {
            throw std::runtime_error("Second's constructor failed");
        }
        Say("new Second");
    }
    void OnDllLoaded() override { Say("Second.OnDllLoaded"); }
};

class Plain : public engine::ModuleObject {
public:
    Plain() { Say("new Plain"); }
};

}  // namespace

GAMEHOST_MODULE_ENTRY(registrar) {
    registrar.SetName(TEST_MODULE_NAME);
    const std::string iface = KVRS::HotUpdate::IOnDllLoaded::kTypeFullName;
    registrar.AddType<First>("Sample.First", {iface});
    registrar.AddType<Abstract>("Sample.Abstract", {iface});
    registrar.AddType<Second>("Sample.Second", {iface});
    registrar.AddType<Plain>("Sample.Plain", {});
}

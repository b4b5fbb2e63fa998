// What a code module's entry receives: it names the module and registers each of its types.
// The registrar never throws into the module; a mistake (an empty or repeated name) is kept and
// fails the load. A module defines its entry with GAMEHOST_MODULE_ENTRY:
//
//     GAMEHOST_MODULE_ENTRY(registrar) {
//         registrar.SetName("Sample.Module");
//         registrar.AddType<Greeter>("Sample.Greeter", {"KVRS.HotUpdate.IOnDllLoaded"});
//     }
//
// The entry's C name is gamehost_module_entry; an exception leaving the body fails the load
// with its message and never crosses the C frame.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/modules/ModuleType.h"

namespace engine {

class ModuleRegistrar {
public:
    void SetName(std::string name) noexcept;
    // The factory may be empty for an abstract type.
    void AddType(std::string fullName, std::vector<std::string> assignableTo, bool isAbstract,
                 ModuleFactory factory) noexcept;
    // A type whose constructor without arguments the factory calls; abstract types get none.
    template <class T>
    void AddType(std::string fullName, std::vector<std::string> assignableTo) noexcept {
        static_assert(std::is_base_of_v<ModuleObject, T>, "module types derive from ModuleObject");
        ModuleFactory factory;
        if constexpr (!std::is_abstract_v<T>) {
            factory = [] { return std::shared_ptr<ModuleObject>(std::make_shared<T>()); };
        }
        AddType(std::move(fullName), std::move(assignableTo), std::is_abstract_v<T>,
                std::move(factory));
    }
    // Fails the load with this text (the first failure counts).
    void Fail(std::string message) noexcept;

    const std::string& name() const { return name_; }
    const std::vector<ModuleType>& types() const { return types_; }
    const std::optional<std::string>& failure() const { return failure_; }

    // Runs an entry's body, turning what it throws into a failure.
    template <class Body>
    static void RunEntry(ModuleRegistrar& registrar, Body body) noexcept {
        try {
            body(registrar);
        } catch (const std::exception& error) {
            registrar.Fail(error.what());
        } catch (...) {
            registrar.Fail("the module's entry threw an unknown exception");
        }
    }

private:
    std::string name_;
    std::vector<ModuleType> types_;
    std::optional<std::string> failure_;
};

// The entry every loadable module exports.
using ModuleEntry = void (*)(ModuleRegistrar* registrar) noexcept;
inline constexpr const char* kModuleEntryName = "gamehost_module_entry";

}  // namespace engine

#define GAMEHOST_MODULE_ENTRY(registrar)                                                 \
    static void gamehost_module_body(::engine::ModuleRegistrar& registrar);              \
    extern "C" __attribute__((visibility("default"))) void gamehost_module_entry(        \
        ::engine::ModuleRegistrar* gamehost_registrar) noexcept {                        \
        ::engine::ModuleRegistrar::RunEntry(*gamehost_registrar, &gamehost_module_body); \
    }                                                                                    \
    static void gamehost_module_body(::engine::ModuleRegistrar& registrar)

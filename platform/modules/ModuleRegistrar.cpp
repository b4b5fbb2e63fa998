/*
 * Collects what a module's entry declares, checking each call before storing it. A bad call stores
 * nothing and leaves a message in failure_, which ModuleRuntime's Record turns into a
 * ModuleLoadError once the entry has returned.
 */
#include "platform/modules/ModuleRegistrar.h"

#include <algorithm>

namespace engine {

void ModuleRegistrar::SetName(std::string name) noexcept {
    if (name.empty()) {
        Fail("the module registered an empty name");
        return;
    }
    if (!name_.empty()) {
        Fail("the module registered its name twice (" + name_ + ", " + name + ")");
        return;
    }
    name_ = std::move(name);
}

void ModuleRegistrar::AddType(std::string fullName, std::vector<std::string> assignableTo,
                              bool isAbstract, ModuleFactory factory) noexcept {
    if (fullName.empty()) {
        Fail("the module registered a type without a name");
        return;
    }
    const bool repeated = std::any_of(types_.begin(), types_.end(), [&](const ModuleType& type) {
        return type.fullName() == fullName;
    });
    if (repeated) {
        Fail("the module registered the type " + fullName + " twice");
        return;
    }
    // An abstract type skips this check, since CreateInstance refuses it before looking at the
    // factory.
    if (!isAbstract && !factory) {
        Fail("the module registered the concrete type " + fullName + " without a factory");
        return;
    }
    types_.emplace_back(std::move(fullName), std::move(assignableTo), isAbstract,
                        std::move(factory));
}

// Keeps the first message only. The entry runs on after a failure and may still add types, but the
// load fails regardless.
void ModuleRegistrar::Fail(std::string message) noexcept {
    if (!failure_) {
        failure_ = std::move(message);
    }
}

}  // namespace engine

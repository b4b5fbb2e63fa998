/*
 * Keeps a module's name, types and origin, and finds types by exact full name.
 */
#include "platform/modules/CodeModule.h"

namespace engine {

CodeModule::CodeModule(std::string name, std::vector<ModuleType> types, Origin origin)
    : name_(std::move(name)), types_(std::move(types)), origin_(origin) {}

// The result points into `types_`, so it must not outlive the module.
const ModuleType* CodeModule::FindType(std::string_view fullName) const {
    for (const ModuleType& type : types_) {
        if (type.fullName() == fullName) {
            return &type;
        }
    }
    return nullptr;
}

}  // namespace engine

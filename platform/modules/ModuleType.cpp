/*
 * Answers assignability from registered names and creates instances through the registered
 * factory.
 */
#include "platform/modules/ModuleType.h"

#include <algorithm>

#include "platform/core/Errors.h"

namespace engine {

ModuleType::ModuleType(std::string fullName, std::vector<std::string> assignableTo, bool isAbstract,
                       ModuleFactory factory)
    : full_name_(std::move(fullName)),
      assignable_to_(std::move(assignableTo)),
      abstract_(isAbstract),
      factory_(std::move(factory)) {}

// Compares with the registered names only and follows no chain: if A lists B and B lists C, A is
// not assignable to C unless it lists C too.
bool ModuleType::IsAssignableTo(std::string_view typeFullName) const {
    return typeFullName == full_name_ || std::find(assignable_to_.begin(), assignable_to_.end(),
                                                   typeFullName) != assignable_to_.end();
}

std::shared_ptr<ModuleObject> ModuleType::CreateInstance() const {
    if (abstract_ || !factory_) {
        throw InvalidOperationError("Cannot create an instance of " + full_name_ +
                                    " because it is an abstract type.");
    }
    std::shared_ptr<ModuleObject> instance = factory_();
    // A factory passed in directly may return null; stopping that here means a caller gets an
    // object or an exception.
    if (!instance) {
        throw InvalidOperationError("The factory of " + full_name_ + " created nothing.");
    }
    return instance;
}

}  // namespace engine

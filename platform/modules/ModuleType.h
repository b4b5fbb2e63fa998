// One type that a code module registered: its full name, the full names of the interfaces and
// bases it can be assigned to, whether it is abstract, and a factory for its constructor
// without arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/modules/ModuleObject.h"

namespace engine {

using ModuleFactory = std::function<std::shared_ptr<ModuleObject>()>;

class ModuleType {
public:
    ModuleType(std::string fullName, std::vector<std::string> assignableTo, bool isAbstract,
               ModuleFactory factory);

    const std::string& fullName() const { return full_name_; }
    // The interfaces and bases, by full name (the type itself not included).
    const std::vector<std::string>& assignableTo() const { return assignable_to_; }
    bool isAbstract() const { return abstract_; }

    // A variable of the named type can hold an instance of this type: it is this type or one of
    // its interfaces and bases.
    bool IsAssignableTo(std::string_view typeFullName) const;

    // A new instance. Throws InvalidOperationError for an abstract type or one without a
    // factory; whatever the constructor throws passes on.
    std::shared_ptr<ModuleObject> CreateInstance() const;

private:
    std::string full_name_;
    std::vector<std::string> assignable_to_;
    bool abstract_;
    ModuleFactory factory_;
};

}  // namespace engine

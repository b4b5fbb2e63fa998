// The engine's failure kinds. Host code raises and catches these by type where the engine would
// raise its own exception classes (missing object, index out of range, not supported, ...).
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Carried by failures that know the stack where they arose (a script error's traceback): the
// log writes the stack after the message wherever such a failure is logged.
class StackTracedError {
public:
    virtual ~StackTracedError() = default;
    // Empty when the failure has no stack.
    virtual const std::string& stackTrace() const = 0;
};

// A member used on a missing (null or destroyed) object.
struct NullReferenceError : std::runtime_error {
    using std::runtime_error::runtime_error;
    NullReferenceError() : std::runtime_error("Object reference not set to an instance of an object.") {}
};

// A serialized reference (a template field, a component's link) that was never set.
struct MissingReferenceError : std::runtime_error {
    using std::runtime_error::runtime_error;
    // "The variable content of LScrollRect has not been assigned."
    static MissingReferenceError Unassigned(const std::string& variable, const std::string& owner) {
        return MissingReferenceError("The variable " + variable + " of " + owner +
                                     " has not been assigned.");
    }
};

// A component that an object was expected to carry is not there.
struct MissingComponentError : std::runtime_error {
    using std::runtime_error::runtime_error;
    // "There is no 'LayoutGroup' attached to the \"Content\" scene object."
    static MissingComponentError Absent(const std::string& type, const std::string& object) {
        return MissingComponentError("There is no '" + type + "' attached to the \"" + object +
                                     "\" scene object.");
    }
};

struct IndexOutOfRangeError : std::out_of_range {
    using std::out_of_range::out_of_range;
    IndexOutOfRangeError() : std::out_of_range("Index was outside the bounds of the array.") {}
};

struct ArgumentError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

struct NotSupportedError : std::logic_error {
    using std::logic_error::logic_error;
    NotSupportedError() : std::logic_error("Specified method is not supported.") {}
};

struct InvalidOperationError : std::logic_error {
    using std::logic_error::logic_error;
};

struct FileNotFoundError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine

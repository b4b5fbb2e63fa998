// Failure kinds of the containers beyond the engine's common ones: an argument outside its range
// (which names the parameter) and a cast of an object to a type it does not have.
#pragma once

#include <string>

#include "platform/core/Errors.h"

namespace engine {

struct ArgumentOutOfRangeError : ArgumentError {
    ArgumentOutOfRangeError(std::string paramName, const std::string& message)
        : ArgumentError(message), paramName_(std::move(paramName)) {}
    const std::string& paramName() const { return paramName_; }

private:
    std::string paramName_;
};

struct InvalidCastError : std::logic_error {
    using std::logic_error::logic_error;
};

}  // namespace engine

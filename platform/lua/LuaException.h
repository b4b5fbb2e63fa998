// Failures of the Lua binding runtime as C++ exceptions: LuaException is the runtime's script
// exception (a script error reaching host code, with the script's traceback, or a refusal of the
// runtime itself); LuaArgumentError is the typed-read failure "{0} expected, got {1}".
#pragma once

#include <stdexcept>
#include <string>

#include "platform/core/Errors.h"

namespace engine {

class LuaException : public std::runtime_error, public StackTracedError {
public:
    explicit LuaException(const std::string& message, std::string traceback = {})
        : std::runtime_error(message), traceback_(std::move(traceback)) {}

    // The script's stack traceback at the failure; empty when the failure did not come from a
    // script error.
    const std::string& traceback() const { return traceback_; }
    const std::string& stackTrace() const override { return traceback_; }

private:
    std::string traceback_;
};

class LuaArgumentError : public LuaException {
public:
    // position: the stack position of the refused value (0 when it is not an argument, as for a
    // result read).
    LuaArgumentError(int position, const std::string& expected, const std::string& got);

    int position() const { return position_; }

private:
    int position_;
};

}  // namespace engine

// The program's additions to the script state, as functions that take the state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class LuaState;
}

namespace LuaStateHost {

// Loads `size` bytes of a framed config chunk under `chunkName` and runs it with the runtime's
// traceback handler. The stack is restored first on every path; a load or run failure throws
// engine::LuaException with the message and the runtime's last traceback.
void LuaLoadConfigData(engine::LuaState& state, const uint8_t* buffer, size_t size,
                       const std::string& chunkName);

// Loads the script bundle's trailer chunk through the native entry scriptlib_clear and runs it
// with the runtime's traceback handler; the stack is restored on every path and a load or run
// failure throws engine::LuaException with the message and the runtime's last traceback.
void LuaClear(engine::LuaState& state, const std::vector<uint8_t>& buffer);

}  // namespace LuaStateHost

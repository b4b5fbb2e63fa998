// The program's additions to the script state, as functions that take the state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class LuaState;
}

namespace LuaStateHost {

// Loads `size` bytes of a framed config chunk under `chunkName` and runs it with the runtime's
// traceback handler. The stack is restored first on every path; a load or run failure throws
// engine::LuaException with the message and the runtime's last traceback.
void LuaLoadConfigData(engine::LuaState& state, const uint8_t* buffer, size_t size,
                       const std::string& chunkName);

}  // namespace LuaStateHost

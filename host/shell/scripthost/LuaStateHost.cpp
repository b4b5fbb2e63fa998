/*
 * Runs a config chunk in protected mode and turns a failed load or run into a C++ exception.
 */
#include "host/shell/scripthost/LuaStateHost.h"

#include "host/shell/scripthost/ConfigChunkLoader.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace LuaStateHost {

void LuaLoadConfigData(engine::LuaState& state, const uint8_t* buffer, size_t size,
                       const std::string& chunkName) {
    lua_State* L = state.L();
    state.PushTraceback(L);
    // The handler's own index: cutting the stack to top - 1 drops it and everything above, results
    // or error alike.
    const int top = lua_gettop(L);
    int status = scriptlib_loadconfig(L, buffer, size, chunkName.c_str());
    if (status == 0) {
        status = lua_pcall(L, 0, LUA_MULTRET, top);
        if (status == 0) {
            lua_settop(L, top - 1);
            return;
        }
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // Copied before the stack is cut, since the text belongs to the Lua value being popped.
    std::string message = text ? std::string(text, length) : std::string("(error object)");
    lua_settop(L, top - 1);
    throw engine::LuaException(message, state.lastTraceback());
}

}  // namespace LuaStateHost

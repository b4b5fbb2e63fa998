/*
 * Fills the shared text template before the base exception is built; no traceback is passed, so it
 * stays empty here.
 */
#include "platform/lua/LuaException.h"

#include "platform/lua/LuaTexts.h"

namespace engine {

LuaArgumentError::LuaArgumentError(int position, const std::string& expected,
                                   const std::string& got)
    : LuaException(lua_texts::Format(lua_texts::kExpectedGot, expected, got)),
      position_(position) {}

}  // namespace engine

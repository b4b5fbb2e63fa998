// The runtime's own scripts compiled into the library (made at build time from platform/lua's
// Lua files by EmbedScripts.cmake): the script-side value types, run when a state is created.
#pragma once

#include <cstddef>

namespace engine::lua_detail {

struct EmbeddedScript {
    const char* name;  // the global the script's result is stored under
    const char* source;
    size_t size;
};

extern const EmbeddedScript kValueScripts[];
extern const size_t kValueScriptCount;

}  // namespace engine::lua_detail

// Our config loader entry of the native script library. Stock LuaJIT takes a dump with exactly
// one root prototype and must never run the config footer (it is in our library's own bytecode
// form and LuaJIT does not verify bytecode), so a framed config chunk (header, slice, footer) is
// checked, split into its root prototypes, every prototype verified (LuaBytecodeVerifier) and
// each root loaded as a standard dump.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

// Returns 0 with one callable on the stack top that runs the slice's roots in order (nothing for
// an empty slice), or a non-zero status with an error message on the stack top, as the standard
// loader does. Nothing reaches LuaJIT's loader unless the whole slice splits and verifies.
int scriptlib_loadconfig(lua_State* L, const uint8_t* buffer, size_t size, const char* chunkName);

// The loader entry for the script bundle's trailer chunk: a Lua chunk (source or bytecode of the
// running script set) loaded with the standard loader under the fixed chunk name "=trailer".
// Returns 0 with the loaded chunk on the stack top, or a non-zero status with the message there.
// A null buffer is an empty chunk when size is 0 and refused otherwise.
#pragma once

#include <lua.hpp>

#include <cstddef>

extern "C" int scriptlib_clear(lua_State* L, const char* buffer, size_t size);

// 64-bit integers in scripts are LuaJIT's boxed 64-bit integers (FFI cdata int64_t / uint64_t):
// exact over the whole range, with arithmetic and comparisons native to the scripts.
#pragma once

#include <lua.hpp>

#include <cstdint>

namespace engine::lua_detail {

// lua_type of a cdata value; LuaJIT's public headers give it no name.
inline constexpr int kLuaTypeCData = 10;

enum class Int64Kind { None, Signed, Unsigned };

// Whether the value at idx is a boxed 64-bit integer, and of which signedness.
Int64Kind Int64KindAt(lua_State* L, int idx);
// The 64 bits of the boxed integer at idx (valid only when Int64KindAt is not None).
uint64_t Int64BitsAt(lua_State* L, int idx);

void PushInt64(lua_State* L, int64_t value);
void PushUInt64(lua_State* L, uint64_t value);

// The Lua source of the two helpers the state keeps (box, kind), run when a state is made.
extern const char kInt64Helpers[];

}  // namespace engine::lua_detail

// The outer framing of a precompiled (bytecode) chunk, checked before LuaJIT reads it. LuaJIT's
// reader takes the header fields and each prototype's length without looking for the end of its
// input, so a chunk cut inside them makes it read past the bytes it was given. Text chunks and
// whole frames pass through; what is inside a prototype is LuaJIT's to check (or the config
// slices' verifier's, for the bytecode the host loads from data files).
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace engine::lua_detail {

// Why a chunk that starts like bytecode (ESC "LJ") is not whole: the header (version, flags,
// chunk name when not stripped) and each prototype's length and body inside the bytes, and the
// closing zero byte. Nothing for a whole frame or for a chunk that is no bytecode.
std::optional<std::string> BytecodeFramingFault(const char* data, size_t size);

// luaL_loadbuffer after the framing check; a cut frame is a syntax error naming the chunk.
int LoadChunk(lua_State* L, const char* data, size_t size, const char* chunkName);

}  // namespace engine::lua_detail

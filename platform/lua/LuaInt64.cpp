/*
 * Carries 64-bit integers between host and scripts without passing them through a Lua number, a
 * double that is exact only up to 2^53. The C API cannot create or classify FFI integers, so two
 * small Lua helpers do it, and this code calls them through registry references held by the state.
 * Classifying comes first and reading the bits second, because the reader does not check the type
 * itself.
 */
#include "platform/lua/LuaInt64.h"

#include <cstring>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace engine::lua_detail {

// box(p, unsigned) reads a boxed integer from the host's 8 bytes at light userdata p;
// kind(v) tells 1 for int64_t, 2 for uint64_t, 0 otherwise.
const char kInt64Helpers[] = R"lua(
local ffi = require("ffi")
local istype, cast = ffi.istype, ffi.cast
local i64, u64 = ffi.typeof("int64_t"), ffi.typeof("uint64_t")
local pi64, pu64 = ffi.typeof("const int64_t *"), ffi.typeof("const uint64_t *")
local function box(p, unsigned)
  if unsigned then return cast(pu64, p)[0] end
  return cast(pi64, p)[0]
end
local function kind(v)
  if istype(i64, v) then return 1 end
  if istype(u64, v) then return 2 end
  return 0
end
return box, kind
)lua";

namespace {

LuaState& StateOf(lua_State* L) {
    LuaState* state = LuaState::From(L);
    if (state == nullptr) {
        throw LuaException("the script state is not a runtime state");
    }
    return *state;
}

void PushBoxed(lua_State* L, const void* bits, bool isUnsigned) {
    LuaState& state = StateOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, state.int64BoxRef());
    // Points at the caller's local variable. The helper reads the value out during the call, so
    // the address need not stay valid afterwards.
    lua_pushlightuserdata(L, const_cast<void*>(bits));
    lua_pushboolean(L, isUnsigned);
    lua_call(L, 2, 1);
}

}  // namespace

Int64Kind Int64KindAt(lua_State* L, int idx) {
    // Settles ordinary values without the cost of a call into the script helper.
    if (lua_type(L, idx) != kLuaTypeCData) {
        return Int64Kind::None;
    }
    // A relative index would shift once the helper is pushed, so it is made absolute: with 5
    // values on the stack, -1 becomes 5. Pseudo-indices stay as they are.
    idx = idx < 0 && idx > LUA_REGISTRYINDEX ? lua_gettop(L) + idx + 1 : idx;
    LuaState& state = StateOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, state.int64KindRef());
    lua_pushvalue(L, idx);
    lua_call(L, 1, 1);
    const auto kind = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return kind == 1 ? Int64Kind::Signed : (kind == 2 ? Int64Kind::Unsigned : Int64Kind::None);
}

uint64_t Int64BitsAt(lua_State* L, int idx) {
    uint64_t bits = 0;
    // lua_topointer gives the payload address of a cdata value.
    if (const void* payload = lua_topointer(L, idx)) {
        // Copies the raw bits whatever the signedness, so a boxed int64 of -1 comes back as 2^64 -
        // 1 and the caller casts it by kind.
        std::memcpy(&bits, payload, sizeof bits);
    }
    return bits;
}

void PushInt64(lua_State* L, int64_t value) {
    PushBoxed(L, &value, false);
}

void PushUInt64(lua_State* L, uint64_t value) {
    PushBoxed(L, &value, true);
}

}  // namespace engine::lua_detail

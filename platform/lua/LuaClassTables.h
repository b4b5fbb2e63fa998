// Private to the runtime: the layout of class tables and the metamethods that serve them.
//
// A class table keeps its bound members in three tables under light-userdata keys: kMembersKey
// (functions, getter accessors and constants: what an object or the class table reads by name),
// kVarKey (hand-written getter functions) and kSetKey (setter accessors and hand-written setter
// functions). Its raw fields are the metamethods of its userdata (__index, __newindex, __gc, and
// "__eq"/"__tostring" when the binding publishes them), kClassKey (the bound type) and whatever a
// module registration or a script adds. Its metatable is the base class's table, or the root
// table that ends every chain, so a name the class does not hold is looked up in the base's
// table and upwards. Assigning a bound function's name on a class table replaces the function,
// for objects too.
//
// So that an object does not walk the chain for every use of a member, inherited ones included,
// a class table keeps two lookup caches, under kIndexCacheKey (a name its objects found in the
// members of the class or of a base class: the member) and kSetCacheKey (a name its objects
// found a setter for in the chain: the setter). An object looks in the cache first, then walks
// the chain and keeps what it found. Only bound members and setters are kept, never raw fields,
// hand-written getters, full-userdata constants or what was not found (so a userdata a cache
// holds is always an accessor), and the state forgets every kept name
// (LuaState::ForgetInheritedLookups) whenever a registration or an assignment through a class
// table may change what a name resolves to. A change that bypasses the runtime (rawset or
// setmetatable on a class table) is not seen by names already kept.
#pragma once

#include <lua.hpp>

#include <string_view>

namespace engine::lua_detail {

extern const char kMembersKey;
extern const char kVarKey;
extern const char kSetKey;
extern const char kClassKey;
extern const char kIndexCacheKey;
extern const char kSetCacheKey;
extern const char kStateKey;

// __index and __newindex of class tables and of their userdata. Upvalue 1 is the class table,
// upvalue 2 its lookup cache of members (__index) or of setters (__newindex).
int ClassIndex(lua_State* L);
int ClassNewIndex(lua_State* L);

// __gc of every host-object userdata.
int ObjectGc(lua_State* L);

// Array objects: __index, __newindex, __len.
int ArrayIndex(lua_State* L);
int ArrayNewIndex(lua_State* L);
int ArrayLength(lua_State* L);

// Shared "__eq" and "__tostring".
int ObjectEq(lua_State* L);
int ObjectToString(lua_State* L);

// The runtime's enum base: ToInt.
int EnumToInt(lua_State* L);

// Raise a script error from a C function that holds no C++ object with a destructor: the text
// is built and pushed in an inner scope, and raised after it.
int RaiseText(lua_State* L, std::string_view text);
int RaiseFormatted(lua_State* L, std::string_view format, std::string_view a,
                   std::string_view b = {});

}  // namespace engine::lua_detail

// Script-side value types: vectors, quaternions, colours and layer masks are plain script tables
// whose metatable is the value type's table from the runtime's value scripts. Pushing makes a new
// table; reading takes the numeric fields that are present.
#pragma once

#include <lua.hpp>

#include "platform/lua/LuaState.h"

namespace engine::lua_detail {

// Number of fields and their names for a kind.
int ValueFieldCount(LuaValueKind kind);
const char* ValueFieldName(LuaValueKind kind, int field);
const char* ValueKindName(LuaValueKind kind);

// True when the value at idx is a table of that value type.
bool IsValueTable(lua_State* L, int idx, LuaValueKind kind);
// Pushes a new value table with the given fields (ValueFieldCount of them).
void PushValueTable(lua_State* L, LuaValueKind kind, const double* fields);
// Overwrites fields[i] with every field of the table at idx that holds a number; does nothing
// when the value is not a table.
void ReadValueFields(lua_State* L, int idx, LuaValueKind kind, double* fields);

}  // namespace engine::lua_detail

/*
 * Converts between script tables and arrays of doubles, with one table of kinds giving the field
 * names and their order for both directions. The metatable, fetched from the registry through the
 * owning state, marks a table's kind: pushing sets it and the type test compares it. Reading
 * ignores it, so a table without that metatable is read too.
 */
#include "platform/lua/LuaValues.h"

#include "platform/lua/LuaException.h"

namespace engine::lua_detail {
namespace {

struct KindInfo {
    const char* name;
    int count;
    const char* fields[4];
};

// Indexed by the enum's value, so the rows must keep the order of LuaValueKind.
constexpr KindInfo kKinds[kLuaValueKinds] = {
    {"Vector2", 2, {"x", "y"}},           {"Vector3", 3, {"x", "y", "z"}},
    {"Vector4", 4, {"x", "y", "z", "w"}}, {"Quaternion", 4, {"x", "y", "z", "w"}},
    {"Color", 4, {"r", "g", "b", "a"}},   {"LayerMask", 1, {"value"}},
};

const KindInfo& Info(LuaValueKind kind) {
    return kKinds[static_cast<int>(kind)];
}

}  // namespace

int ValueFieldCount(LuaValueKind kind) {
    return Info(kind).count;
}
const char* ValueFieldName(LuaValueKind kind, int field) {
    return Info(kind).fields[field];
}
const char* ValueKindName(LuaValueKind kind) {
    return Info(kind).name;
}

bool IsValueTable(lua_State* L, int idx, LuaValueKind kind) {
    if (lua_type(L, idx) != LUA_TTABLE || !lua_getmetatable(L, idx)) {
        return false;
    }
    LuaState* state = LuaState::From(L);
    // LUA_NOREF yields nil here, so without an owning state no table matches.
    lua_rawgeti(L, LUA_REGISTRYINDEX, state ? state->valueRef(kind) : LUA_NOREF);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

void PushValueTable(lua_State* L, LuaValueKind kind, const double* fields) {
    LuaState* state = LuaState::From(L);
    if (state == nullptr) {
        throw LuaException("the script state is not a runtime state");
    }
    const KindInfo& info = Info(kind);
    lua_createtable(L, 0, info.count);
    for (int i = 0; i < info.count; ++i) {
        lua_pushnumber(L, fields[i]);
        lua_setfield(L, -2, info.fields[i]);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, state->valueRef(kind));
    lua_setmetatable(L, -2);
}

void ReadValueFields(lua_State* L, int idx, LuaValueKind kind, double* fields) {
    if (lua_type(L, idx) != LUA_TTABLE) {
        return;
    }
    // The pushes below would shift a relative index: with five values on the stack, -1 becomes 5.
    // Pseudo-indices stay unchanged.
    if (idx < 0 && idx > LUA_REGISTRYINDEX) {
        idx = lua_gettop(L) + idx + 1;
    }
    const KindInfo& info = Info(kind);
    for (int i = 0; i < info.count; ++i) {
        lua_pushstring(L, info.fields[i]);
        lua_rawget(L, idx);
        // A numeric string such as "1" is skipped too, leaving the caller's value in place.
        if (lua_type(L, -1) == LUA_TNUMBER) {
            fields[i] = lua_tonumber(L, -1);
        }
        lua_pop(L, 1);
    }
}

}  // namespace engine::lua_detail

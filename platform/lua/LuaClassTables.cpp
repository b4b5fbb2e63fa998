// The metamethods behind class tables, host-object userdata and array objects. These C functions
// hold no C++ object with a destructor where they raise, so a script error never skips one.
#include "platform/lua/LuaClassTables.h"

#include <string>

#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaObjects.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"

namespace engine::lua_detail {

const char kMembersKey = 0;
const char kVarKey = 0;
const char kSetKey = 0;
const char kClassKey = 0;
const char kIndexCacheKey = 0;
const char kSetCacheKey = 0;
const char kStateKey = 0;

namespace {

// Scripts can build metatable cycles; a chain longer than this is not a class chain.
constexpr int kMaxChain = 64;

// Pushes the table under key of the table at idx (nil when absent).
void PushPart(lua_State* L, int idx, const char* key) {
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, idx);
}

// Hands the member at `member` to the reader: an accessor runs its getter (the key at 2 names
// it), anything else is the value. Returns the result count.
int Deliver(lua_State* L, int member) {
    if (lua_type(L, member) == LUA_TLIGHTUSERDATA) {
        const auto* accessor = static_cast<const LuaVarAccessor*>(lua_touserdata(L, member));
        return accessor->get(L, 2, nullptr);
    }
    lua_pushvalue(L, member);
    return 1;
}

// Runs a setter found at `setter` for (receiver, key, value): an accessor directly, a function
// called with (receiver, value).
int RunSetter(lua_State* L, int setter, int type) {
    if (type == LUA_TLIGHTUSERDATA) {
        const auto* accessor = static_cast<const LuaVarAccessor*>(lua_touserdata(L, setter));
        return accessor->set(L, 2, 3, lua_touserdata(L, 1));
    }
    lua_pushvalue(L, setter);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
}

// Keeps the value at `value` under the key at 2 in the lookup cache (upvalue 2), and tells the
// state. A full userdata (a constant) is not kept: so the fast paths take any userdata a cache
// gives them for an accessor with one lua_touserdata, and the constant is found by the walk.
void KeepLookup(lua_State* L, int value) {
    LuaState* state = LuaState::From(L);
    if (state == nullptr || lua_type(L, value) == LUA_TUSERDATA) {
        return;
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, value);
    lua_rawset(L, lua_upvalueindex(2));
    state->NoteInheritedLookup();
}

void ForgetLookups(lua_State* L) {
    if (LuaState* state = LuaState::From(L)) {
        state->ForgetInheritedLookups(L);
    }
}

// A collection object's item under the key at 2: its result count, or -1 when the receiver is
// no collection or the key none of its keys.
int IndexItem(lua_State* L) {
    ObjectBox* box = ToObjectBox(L, 1);
    if (box == nullptr || box->type->items == nullptr) {
        return -1;
    }
    lua_settop(L, 2);
    return box->type->items->get(L, box->pointer);
}

}  // namespace

int RaiseText(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
    return lua_error(L);
}

int RaiseFormatted(lua_State* L, std::string_view format, std::string_view a, std::string_view b) {
    {
        const std::string text = lua_texts::Format(format, a, b);
        lua_pushlstring(L, text.data(), text.size());
    }
    return lua_error(L);
}

// (receiver, key). An object first looks in its class's lookup cache (the fast path); then, and
// for a class-table receiver, the chain from the class (or the receiver table) upwards: members,
// hand-written getters, raw fields. A member an object found is kept in the cache. Nil when
// nothing has the name.
int ClassIndex(lua_State* L) {
    // lua_touserdata answers for full and light userdata; both have no members of their own.
    void* self = lua_touserdata(L, 1);
    if (self != nullptr && lua_type(L, 2) == LUA_TNUMBER) {
        if (const int results = IndexItem(L); results >= 0) {
            return results;
        }
    }
    if (self != nullptr) {
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(2));
        if (const void* accessor = lua_touserdata(L, -1)) {
            return static_cast<const LuaVarAccessor*>(accessor)->get(L, 2, self);
        }
        if (lua_type(L, -1) != LUA_TNIL) {
            return 1;
        }
    }
    lua_settop(L, 2);
    lua_pushvalue(L, lua_type(L, 1) == LUA_TTABLE ? 1 : lua_upvalueindex(1));
    for (int depth = 0; depth < kMaxChain; ++depth) {
        // stack: 1 receiver, 2 key, 3 current table
        PushPart(L, 3, &kMembersKey);
        if (lua_istable(L, 4)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, 4);
            if (!lua_isnil(L, 5)) {
                if (self != nullptr) {
                    KeepLookup(L, 5);
                }
                return Deliver(L, 5);
            }
        }
        lua_settop(L, 3);
        PushPart(L, 3, &kVarKey);
        if (lua_istable(L, 4)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, 4);
            if (lua_isfunction(L, 5)) {
                lua_pushvalue(L, 1);
                lua_call(L, 1, 1);
                return 1;
            }
        }
        lua_settop(L, 3);
        lua_pushvalue(L, 2);
        lua_rawget(L, 3);
        if (!lua_isnil(L, 4)) {
            return 1;
        }
        lua_settop(L, 3);
        if (!lua_getmetatable(L, 3)) {
            break;
        }
        lua_replace(L, 3);
    }
    if (self != nullptr) {
        if (const int results = IndexItem(L); results >= 0) {
            return results;
        }
    }
    lua_pushnil(L);
    return 1;
}

// (receiver, key, value): a setter of the chain runs (and is kept in the lookup cache when the
// receiver is not a table). A name with only a getter, or a constant, is read-only; a bound
// function's name on a class table is replaced in the receiver's members. An unknown name is
// stored in a table receiver and refused for an object.
int ClassNewIndex(lua_State* L) {
    // Fast path for objects: the setters found before; the metamethod always gets three values.
    if (void* self = lua_touserdata(L, 1); self != nullptr && lua_gettop(L) == 3) {
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(2));
        if (const void* accessor = lua_touserdata(L, 4)) {
            return static_cast<const LuaVarAccessor*>(accessor)->set(L, 2, 3, self);
        }
        if (const int type = lua_type(L, 4); type != LUA_TNIL) {
            return RunSetter(L, 4, type);
        }
    }
    lua_settop(L, 3);
    const bool table = lua_type(L, 1) == LUA_TTABLE;
    lua_pushvalue(L, table ? 1 : lua_upvalueindex(1));
    bool readOnly = false;
    bool replace = false;
    for (int depth = 0; depth < kMaxChain; ++depth) {
        // stack: 1 receiver, 2 key, 3 value, 4 current table
        PushPart(L, 4, &kSetKey);
        if (lua_istable(L, 5)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, 5);
            if (const int type = lua_type(L, 6); type != LUA_TNIL) {
                if (!table) {
                    KeepLookup(L, 6);
                }
                return RunSetter(L, 6, type);
            }
        }
        lua_settop(L, 4);
        PushPart(L, 4, &kMembersKey);
        if (lua_istable(L, 5)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, 5);
            replace = table && lua_isfunction(L, 6);
            readOnly = !replace && !lua_isnil(L, 6);
        }
        lua_settop(L, 4);
        PushPart(L, 4, &kVarKey);
        if (!replace && !readOnly && lua_istable(L, 5)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, 5);
            readOnly = !lua_isnil(L, 6);
        }
        lua_settop(L, 4);
        if (readOnly || replace || !lua_getmetatable(L, 4)) {
            break;
        }
        lua_replace(L, 4);
    }
    if (readOnly) {
        return RaiseFormatted(L, lua_texts::kReadOnly, lua_tostring(L, 2));
    }
    if (table) {
        lua_settop(L, 3);
        ForgetLookups(L);
        PushPart(L, 1, &kMembersKey);
        const int target = replace && lua_istable(L, 4) ? 4 : 1;
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_rawset(L, target);
        return 0;
    }
    const ObjectBox* box = ToObjectBox(L, 1);
    if (box != nullptr && box->type->items != nullptr) {
        lua_settop(L, 3);
        if (const int results = box->type->items->set(L, box->pointer); results >= 0) {
            return results;
        }
    }
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
    return RaiseFormatted(L, lua_texts::kNoMember, box ? box->type->name : "userdata", key);
}

int ObjectGc(lua_State* L) {
    if (ObjectBox* box = ToObjectBox(L, 1)) {
        box->tag = 0;  // a resurrected userdata no longer reads as ours
        box->~ObjectBox();
    }
    return 0;
}

namespace {

// True when the number at idx is a whole index below size.
bool ValidIndex(lua_State* L, int idx, size_t size, size_t& index) {
    if (lua_type(L, idx) != LUA_TNUMBER) {
        return false;
    }
    const double value = lua_tonumber(L, idx);
    if (!(value >= 0.0 && value < static_cast<double>(size))) {
        return false;
    }
    index = static_cast<size_t>(value);
    return static_cast<double>(index) == value;
}

std::string IndexText(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TNUMBER ? std::string(lua_tostring(L, idx))
                                           : std::string(luaL_typename(L, idx));
}

int ArrayNewIndexBody(lua_State* L) {
    ObjectBox* box = ToObjectBox(L, 1);
    if (box == nullptr || box->type->array == nullptr) {
        return 0;
    }
    const ArrayOps& ops = *box->type->array;
    size_t index = 0;
    if (!ValidIndex(L, 2, ops.size(box->pointer), index)) {
        throw LuaException(lua_texts::Format(lua_texts::kArrayIndex, IndexText(L, 2)));
    }
    ops.set(L, box->pointer, index, 3);
    return 0;
}

// Arrays are indexed from 0, as host arrays are.
int ArrayIndexBody(lua_State* L) {
    const ObjectBox* box = ToObjectBox(L, 1);
    if (box == nullptr || box->type->array == nullptr) {
        return 0;
    }
    const ArrayOps& ops = *box->type->array;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        size_t index = 0;
        if (!ValidIndex(L, 2, ops.size(box->pointer), index)) {
            throw LuaException(lua_texts::Format(lua_texts::kArrayIndex, IndexText(L, 2)));
        }
        ops.get(L, box->pointer, index);
        return 1;
    }
    if (lua_type(L, 2) == LUA_TSTRING && std::string_view(lua_tostring(L, 2)) == "Length") {
        lua_pushnumber(L, static_cast<lua_Number>(ops.size(box->pointer)));
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int ArrayLengthBody(lua_State* L) {
    const ObjectBox* box = ToObjectBox(L, 1);
    const size_t size = box && box->type->array ? box->type->array->size(box->pointer) : 0;
    lua_pushnumber(L, static_cast<lua_Number>(size));
    return 1;
}

int ObjectToStringBody(lua_State* L) {
    if (const EnumBox* e = ToEnumBox(L, 1)) {
        auto it = e->type->enumNames.find(e->value);
        if (it != e->type->enumNames.end()) {
            lua_pushlstring(L, it->second.data(), it->second.size());
        } else {
            lua_pushstring(L, std::to_string(e->value).c_str());
        }
        return 1;
    }
    const ObjectBox* box = ToObjectBox(L, 1);
    if (box == nullptr) {
        lua_pushstring(L, luaL_typename(L, 1));
        return 1;
    }
    if (box->type->toEngineObject != nullptr) {
        const Object* object = box->type->toEngineObject(box->pointer);
        if (!Object::IsAlive(object)) {
            lua_pushliteral(L, "null");
            return 1;
        }
        const std::string text = object->name() + " (" + box->type->name + ")";
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }
    lua_pushlstring(L, box->type->name.data(), box->type->name.size());
    return 1;
}

// The engine's equality: the same object, or both missing (nil or destroyed).
int ObjectEqBody(lua_State* L) {
    if (lua_gettop(L) != 2) {
        throw LuaException(
            lua_texts::Format(lua_texts::kNoOverload, std::to_string(lua_gettop(L))));
    }
    bool missing[2] = {true, true};
    const void* identities[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        if (const ObjectBox* box = ToObjectBox(L, i + 1)) {
            identities[i] = box->identity;
            missing[i] = box->type->toEngineObject != nullptr &&
                         !Object::IsAlive(box->type->toEngineObject(box->pointer));
        }
    }
    const bool same = identities[0] != nullptr && identities[0] == identities[1];
    lua_pushboolean(L, same || (missing[0] && missing[1]));
    return 1;
}

int EnumToIntBody(lua_State* L) {
    const EnumBox* e = ToEnumBox(L, 1);
    if (e == nullptr) {
        ThrowArgumentError(L, 1, "enum");
    }
    lua_pushnumber(L, static_cast<lua_Number>(e->value));
    return 1;
}

}  // namespace

int ArrayIndex(lua_State* L) {
    return LuaGuard<&ArrayIndexBody>(L);
}
int ArrayNewIndex(lua_State* L) {
    return LuaGuard<&ArrayNewIndexBody>(L);
}
int ArrayLength(lua_State* L) {
    return LuaGuard<&ArrayLengthBody>(L);
}
int ObjectEq(lua_State* L) {
    return LuaGuard<&ObjectEqBody>(L);
}
int ObjectToString(lua_State* L) {
    return LuaGuard<&ObjectToStringBody>(L);
}
int EnumToInt(lua_State* L) {
    return LuaGuard<&EnumToIntBody>(L);
}

}  // namespace engine::lua_detail

// Host-object, enum, array and callback userdata: making, caching, reading and casting.
#include "platform/lua/LuaObjects.h"

#include <new>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaInt64.h"
#include "platform/lua/LuaState.h"

namespace engine::lua_detail {
// Walks from the box's own type towards its root, moving the pointer at each step, until it meets
// the wanted descriptor. Descriptors are compared by address, so a type must be described by one
// shared object. With a base at offset 8 whose own base is at offset 16, reading as the outermost
// base gives the pointer plus 24. An unrelated type gives nullptr.
void* CastToBase(const ObjectBox* box, const BoundType& want) {
    void* pointer = box->pointer;
    for (const BoundType* type = box->type; type != nullptr; type = type->base) {
        if (type == &want) {
            return pointer;
        }
        // A missing toBase ends the walk even when a base offset is set, so a descriptor needs
        // both for the shortcut below to be used.
        if (type->base == nullptr || type->toBase == nullptr) {
            break;
        }
        pointer = type->hasBaseOffset ? static_cast<char*>(pointer) + type->baseOffset
                                      : type->toBase(pointer);
    }
    // Every engine object can be read as the engine's object base, bound or not.
    if (want.type == typeid(Object) && box->type->toEngineObject != nullptr) {
        // Starts again from the box's own pointer, because the local one has already been moved
        // along the chain.
        return box->type->toEngineObject(box->pointer);
    }
    return nullptr;
}

// Leaves exactly one value on the stack. With reuse, identity is the cache key, and a hit returns
// the existing box with its own type, pointer and keeper; the ones passed in are then ignored.
void PushObjectBox(lua_State* L, const BoundType& type, void* pointer, const void* identity,
                   std::shared_ptr<void> keeper, bool reuse) {
    LuaState* state = LuaState::From(L);
    if (state == nullptr) {
        throw LuaException("the script state is not a runtime state");
    }
    if (reuse) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, state->objectCacheRef());
        lua_pushlightuserdata(L, const_cast<void*>(identity));
        lua_rawget(L, -2);
        if (ObjectBox* cached = ToObjectBox(L, -1);
            cached != nullptr && cached->identity == identity) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);  // the cache table stays below for the store
    }
    void* memory = lua_newuserdata(L, sizeof(ObjectBox));
    // Lua hands out raw memory, so the box is constructed in place; its keeper then holds its
    // share of the object until the box is destroyed.
    new (memory) ObjectBox{kObjectTag, &type, pointer, identity, std::move(keeper)};
    // The metatable carries __gc, so the box is released even if a later step fails.
    state->PushMetatable(L, type);
    lua_setmetatable(L, -2);
    if (reuse) {
        lua_pushlightuserdata(L, const_cast<void*>(identity));
        lua_pushvalue(L, -2);
        // The stack is cache, box, key, box, so -4 is the cache. The store pops the key and the
        // copy, and the remove below drops the cache, leaving the box on top.
        lua_rawset(L, -4);
        lua_remove(L, -2);
    }
}

// Finds the nearest type, from the dynamic one upwards, that has a metatable or can be opened on
// demand. On entry the pointer must address the object as its dynamic type, since each step
// converts from there. If only the grandparent is available, type becomes the grandparent and the
// pointer has gone through two conversions. On failure both outputs keep their values.
bool ResolveDynamicType(lua_State* L, const BoundType& dynamic, const BoundType*& type,
                        void*& pointer) {
    LuaState* state = LuaState::From(L);
    if (state == nullptr) {
        return false;
    }
    void* current = pointer;
    for (const BoundType* candidate = &dynamic; candidate != nullptr; candidate = candidate->base) {
        if (state->GetMetaReference(*candidate) > 0 || state->OpenLazyClass(*candidate, L)) {
            type = candidate;
            pointer = current;
            return true;
        }
        if (candidate->toBase == nullptr) {
            break;
        }
        current = candidate->toBase(current);
    }
    return false;
}

// Leaves one userdata on the stack, reusing the live one for the same type and value where the
// cache still has it.
void PushEnumValue(lua_State* L, const BoundType& type, int64_t value) {
    LuaState* state = LuaState::From(L);
    if (state == nullptr) {
        throw LuaException("the script state is not a runtime state");
    }
    // cache[type][value] -> userdata; the inner tables hold their values weakly.
    lua_rawgeti(L, LUA_REGISTRYINDEX, state->enumCacheRef());
    lua_pushlightuserdata(L, const_cast<BoundType*>(&type));
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 8);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "v");
        // Weak values let an enum object be collected once scripts drop it; the cache alone does
        // not keep it alive.
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushlightuserdata(L, const_cast<BoundType*>(&type));
        lua_pushvalue(L, -2);
        // The stack is outer cache, inner table, key, inner table, so -4 is the outer cache and
        // the inner table stays on top.
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    // Keys are numbers; values beyond 2^53 that share a key fail the check below and get a
    // fresh object.
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_rawget(L, -2);
    // The full 64-bit value is compared as well as the key: 9007199254740993 rounds to the key
    // 9007199254740992, and without this check it would return the object of the other number.
    if (const EnumBox* cached = ToEnumBox(L, -1);
        cached != nullptr && cached->type == &type && cached->value == value) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdata(L, sizeof(EnumBox));
    new (memory) EnumBox{kEnumTag, &type, value};
    state->PushMetatable(L, type);
    lua_setmetatable(L, -2);
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_pushvalue(L, -2);
    // Overwrites whatever was under the key, so of two values sharing one the latest pushed is
    // cached.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Names a value for error messages, from the most specific kind to the least: bound type, boxed
// integer, value type by its metatable, then the plain Lua type name. The stack is left as it was
// found.
std::string TypeNameAt(lua_State* L, int idx) {
    const int type = lua_type(L, idx);
    if (type == LUA_TUSERDATA) {
        if (const ObjectBox* box = ToObjectBox(L, idx)) {
            return box->type->name;
        }
        if (const EnumBox* box = ToEnumBox(L, idx)) {
            return box->type->name;
        }
    }
    if (type == kLuaTypeCData) {
        switch (Int64KindAt(L, idx)) {
            case Int64Kind::Signed:
                return "int64";
            case Int64Kind::Unsigned:
                return "uint64";
            case Int64Kind::None:
                break;
        }
    }
    if (type == LUA_TTABLE) {
        // The state is tested first because lua_getmetatable pushes a value when it succeeds, and
        // that value is popped only inside this block.
        if (LuaState* state = LuaState::From(L); state != nullptr && lua_getmetatable(L, idx)) {
            // Indexed by the numeric value of LuaValueKind, so the names must stay in the order of
            // that enum.
            static const char* const kNames[kLuaValueKinds] = {
                "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "LayerMask"};
            for (int kind = 0; kind < kLuaValueKinds; ++kind) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, state->valueRef(static_cast<LuaValueKind>(kind)));
                // Compares the registered table on top with the value's metatable below it, by
                // identity and without running any __eq.
                const bool same = lua_rawequal(L, -1, -2) != 0;
                lua_pop(L, 1);
                if (same) {
                    lua_pop(L, 1);
                    return kNames[kind];
                }
            }
            lua_pop(L, 1);
        }
    }
    // Covers foreign userdata and other cdata too; an index past the arguments reads "no value".
    return lua_typename(L, type);
}

// Always throws, so callers need no path after it. A string at position 2 where "number" was
// expected gives "number expected, got string" with position 2.
void ThrowArgumentError(lua_State* L, int idx, std::string_view expected) {
    throw LuaArgumentError(idx, std::string(expected), TypeNameAt(L, idx));
}

}  // namespace engine::lua_detail

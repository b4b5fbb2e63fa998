// The type object of a typed asset load as the scripts give it: the class table of an asset class
// (`engine.Sprite`, `engine.TextAsset`, ...), or nil for any asset. Every binding that takes an
// asset type reads it through this one conversion, so the engine's loads and the resource
// managers' accept the same values.
#pragma once

#include <lua.hpp>

#include <string>

#include "platform/assets/AssetType.h"
#include "platform/lua/LuaStack.h"

namespace bindings {

struct AssetTypeArg {
    const engine::AssetType* type = nullptr;
};

// The asset type whose class table is at idx in the state of L; false when the value is no such
// class table.
bool AssetTypeAt(lua_State* L, int idx, const engine::AssetType*& type);

}  // namespace bindings

namespace engine {

template <>
struct LuaStack<bindings::AssetTypeArg> {
    static std::string Name() { return "asset type"; }
    static bool Test(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        return type == LUA_TNIL || type == LUA_TTABLE;
    }
    static bindings::AssetTypeArg Check(lua_State* L, int idx) {
        bindings::AssetTypeArg arg;
        if (lua_type(L, idx) != LUA_TNIL && !bindings::AssetTypeAt(L, idx, arg.type)) {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
        return arg;
    }
    static bindings::AssetTypeArg To(lua_State* L, int idx) {
        bindings::AssetTypeArg arg;
        bindings::AssetTypeAt(L, idx, arg.type);
        return arg;
    }
};

}  // namespace engine

/*
 * Recognises an asset class by the identity of its Lua class table rather than by a name. Each row
 * of a fixed list pairs a bound type with an asset type, and AssetTypeAt walks the rows, fetching
 * each registered table from the Lua registry and comparing it with the script's value. The first
 * match decides the result.
 */
#include "host/bindings/common/AssetTypeArg.h"

#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Shader.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaState.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"
#include "platform/render/Texture.h"

namespace bindings {

namespace {

struct AssetClass {
    // Kept as a function, so the bound type is asked for at lookup and not while the static list
    // is built.
    engine::BoundType& (*bound)();
    const engine::AssetType* type;
};

template <class T>
constexpr AssetClass Of(const engine::AssetType& type) {
    return {&engine::BoundTypeOf<T>, &type};
}

// The classes whose tables name an asset type; the object base asks for any asset.
const AssetClass kAssetClasses[] = {
    Of<engine::Object>(engine::asset_types::Object),
    Of<engine::TextAsset>(engine::asset_types::TextAsset),
    Of<engine::Texture>(engine::asset_types::Texture),
    Of<engine::Texture2D>(engine::asset_types::Texture2D),
    Of<engine::Sprite>(engine::asset_types::Sprite),
    Of<engine::SceneObject>(engine::asset_types::GameObject),
    Of<engine::Material>(engine::asset_types::Material),
    Of<engine::Shader>(engine::asset_types::Shader),
    Of<middleware::skeleton::SkeletonDataAsset>(middleware::skeleton::asset_types::SkeletonData),
};

}  // namespace

bool AssetTypeAt(lua_State* L, int idx, const engine::AssetType*& type) {
    engine::LuaState* state = engine::LuaState::From(L);
    if (state == nullptr || lua_type(L, idx) != LUA_TTABLE) {
        return false;
    }
    for (const AssetClass& asset : kAssetClasses) {
        const int reference = state->TableReference(asset.bound());
        // A negative reference names no registry slot, so the row has no table to compare.
        if (reference < 0) {
            continue;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        // The pushed class table moves relative indices by one: an argument at -1 is now at -2,
        // while a positive index stays.
        const bool same = lua_rawequal(L, idx < 0 ? idx - 1 : idx, -1) != 0;
        lua_pop(L, 1);
        if (same) {
            type = asset.type;
            return true;
        }
    }
    return false;
}

}  // namespace bindings

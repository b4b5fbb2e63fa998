/*
 * Turns a type that a script names by its class table into a search or a creation of native
 * components. Each entry point rejects a missing type first; the searches then drop destroyed
 * components and let IsA climb the bound base links, comparing class tables by identity.
 * AddComponent works the other way, from the names in the registry to the one whose own class
 * table was given. The searches return plain pointers to components the object holds, so callers
 * do not own them.
 */
#include "host/bindings/engine/ComponentTypes.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/lua/BoundType.h"
#include "platform/lua/LuaState.h"

namespace engine_bindings {
namespace {

using engine::BoundType;
using engine::Component;
using engine::SceneObject;

// True when `table` is the class table the state holds for `type` (registered or placeholder).
bool IsClassTableOf(const engine::LuaTable& table, const BoundType& type) {
    engine::LuaState* state = table.state();
    if (state == nullptr) {
        return false;
    }
    const int ref = state->TableReference(type);
    // Zero or less means there is no table to compare; the Lua constants LUA_REFNIL (-1) and
    // LUA_NOREF (-2) fall in this range.
    if (ref <= 0) {
        return false;
    }
    lua_State* L = state->L();
    const int top = lua_gettop(L);
    table.Push(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    // Raw equality compares the tables' identity and runs no __eq metamethod.
    const bool same = lua_rawequal(L, -1, -2) != 0;
    // Drops both pushed values, so the stack is as it was whatever the result.
    lua_settop(L, top);
    return same;
}

const engine::LuaTable& Required(const TypeTable& type) {
    if (!type || !type->present()) {
        throw engine::ArgumentError("the component type is missing");
    }
    return *type;
}

bool Matches(const Component& component, const engine::LuaTable& type) {
    // The destroyed test comes first, so a dead component never reaches the type test.
    return !component.IsDestroyed() && IsA(component, type);
}

}  // namespace

bool IsA(const Component& component, const engine::LuaTable& type) {
    // typeid on the reference gives the object's actual class, so a Camera held as a Component
    // starts at Camera and then climbs to Component.
    for (const BoundType* bound = BoundType::Find(typeid(component)); bound != nullptr;
         bound = bound->base) {
        if (IsClassTableOf(type, *bound)) {
            return true;
        }
    }
    // A class that was never bound still is a component.
    return IsClassTableOf(type, engine::BoundTypeOf<Component>());
}

Component* FindComponent(const SceneObject& object, const TypeTable& type) {
    // Checked before the loop, so a missing type throws even when the object has no components.
    const engine::LuaTable& table = Required(type);
    for (const auto& component : object.components()) {
        if (Matches(*component, table)) {
            return component.get();
        }
    }
    return nullptr;
}

std::vector<Component*> FindComponents(const SceneObject& object, const TypeTable& type) {
    const engine::LuaTable& table = Required(type);
    std::vector<Component*> found;
    for (const auto& component : object.components()) {
        if (Matches(*component, table)) {
            found.push_back(component.get());
        }
    }
    return found;
}

Component* FindComponentInChildren(const SceneObject& object, const TypeTable& type,
                                   bool includeInactive) {
    const engine::LuaTable& table = Required(type);
    // An inactive object ends its whole branch here: neither its components nor its children are
    // looked at.
    if (!includeInactive && !object.activeInHierarchy()) {
        return nullptr;
    }
    for (const auto& component : object.components()) {
        if (Matches(*component, table)) {
            return component.get();
        }
    }
    for (const auto& child : object.children()) {
        if (Component* found = FindComponentInChildren(*child, type, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

Component* AddComponent(SceneObject& object, const TypeTable& type) {
    const engine::LuaTable& table = Required(type);
    for (const std::string& name : engine::ComponentRegistry::Names()) {
        const std::type_info* made = engine::ComponentRegistry::TypeOf(name);
        const BoundType* bound = made != nullptr ? BoundType::Find(*made) : nullptr;
        // Only an exact match counts, with no climb to bases: the table of engine.Component does
        // not select the Camera entry.
        if (bound == nullptr || !IsClassTableOf(table, *bound)) {
            continue;
        }
        // When the registry returns nothing, the loop goes on to the next name, and the error
        // below is thrown only after all names are used up.
        if (std::shared_ptr<Component> component = engine::ComponentRegistry::Create(name)) {
            return object.AddComponent(std::move(component));
        }
    }
    throw engine::ArgumentError("the type is not a component type that can be added");
}

}  // namespace engine_bindings

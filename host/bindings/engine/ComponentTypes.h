// Private to the engine bindings: component types named by scripts. A script names a type by
// its class table (engine.Camera) or by the type name the component registry knows it by
// ("Camera"); a class table matches a component whose class is that class or derives from it
// through the bound base links.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaRef.h"

namespace engine_bindings {

using TypeTable = std::shared_ptr<engine::LuaTable>;

// True when the component's class, or one of its bound bases, has `type` as its class table.
bool IsA(const engine::Component& component, const engine::LuaTable& type);

// The first live component of the object that is a `type`; nullptr when there is none. A
// missing type (nil) throws ArgumentError.
engine::Component* FindComponent(const engine::SceneObject& object, const TypeTable& type);
std::vector<engine::Component*> FindComponents(const engine::SceneObject& object,
                                               const TypeTable& type);
// The object first, then its children depth first; inactive objects only when asked.
engine::Component* FindComponentInChildren(const engine::SceneObject& object, const TypeTable& type,
                                           bool includeInactive);

// Adds a component of the registered type whose class table is `type`; throws ArgumentError for
// a missing type or one the registry cannot make.
engine::Component* AddComponent(engine::SceneObject& object, const TypeTable& type);

}  // namespace engine_bindings

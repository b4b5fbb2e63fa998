// engine.Component: what every component offers the scripts, its object and transform, the tag
// test and component lookups on its object by type (class table or registered type name).
#include <string_view>

#include "host/bindings/engine/ComponentTypes.h"
#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::Component;
using engine::SceneObject;
using engine_bindings::TypeTable;

// A component whose object is gone has nothing to look in.
SceneObject& ObjectOf(const Component& self) {
    // Every lookup below goes through this check. It runs while the arguments are being prepared,
    // so a lost object is reported before a missing type.
    SceneObject* object = self.sceneObject();
    if (object == nullptr) {
        throw engine::NullReferenceError();
    }
    return *object;
}

Component* GetComponentOfType(Component& self, const TypeTable& type) {
    return engine_bindings::FindComponent(ObjectOf(self), type);
}

Component* GetComponentNamed(Component& self, std::string_view typeName) {
    // The name goes to the object's own lookup, so the class-table matching of the other overload
    // plays no part.
    return ObjectOf(self).GetComponent(typeName);
}

std::vector<Component*> GetComponents(Component& self, const TypeTable& type) {
    return engine_bindings::FindComponents(ObjectOf(self), type);
}

Component* GetComponentInChildren(Component& self, const TypeTable& type) {
    // The short form leaves inactive objects out, so on an inactive object it finds nothing, even
    // if a child has the type.
    return engine_bindings::FindComponentInChildren(ObjectOf(self), type, false);
}

// A separate function is needed for the flag because a C++ default argument is not part of a
// function pointer's type and the binding could not see it.
Component* GetComponentInChildrenWith(Component& self, const TypeTable& type,
                                      bool includeInactive) {
    return engine_bindings::FindComponentInChildren(ObjectOf(self), type, includeInactive);
}

}  // namespace

void engine_ComponentWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // GetComponent has two overloads told apart by the argument, a class table or a string;
    // GetComponentInChildren has two told apart by the argument count. Of the properties only
    // enabled has a setter; sceneObject, transform, tag and isActiveAndEnabled are read-only.
    Class<Component, engine::Object>(state, "Component")
        .Function<SelfFn<&GetComponentOfType>, SelfFn<&GetComponentNamed>>("GetComponent")
        .Function<SelfFn<&GetComponents>>("GetComponents")
        .Function<SelfFn<&GetComponentInChildren>, SelfFn<&GetComponentInChildrenWith>>(
            "GetComponentInChildren")
        .Function<Fn<&Component::CompareTag>>("CompareTag")
        .Eq()
        .ToString()
        .Property<&Component::sceneObject>("sceneObject")
        .Property<&Component::transform>("transform")
        .Property<&Component::tag>("tag")
        .Property<&Component::enabled, &Component::set_enabled>("enabled")
        .Property<&Component::isActiveAndEnabled>("isActiveAndEnabled")
        .End();
}

// engine.SceneObject: the scene's object with its transform, active state, layer and tag, and
// its components, added and looked up by type (class table or registered type name).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Scene objects are made by the Create factories, which return shared pointers, so the script's
// New is bound as an ordinary function over them and not through constructors as Rect's is.
std::shared_ptr<SceneObject> Create() {
    return SceneObject::Create();
}

std::shared_ptr<SceneObject> CreateNamed(const std::string& name) {
    return SceneObject::Create(name);
}

// The form for a class table. The lookup by type goes through the shared helpers in
// ComponentTypes.h, while the form for a type name calls the SceneObject member directly; a change
// in how types are matched may need both paths.
Component* AddComponentOfType(SceneObject& self, const TypeTable& type) {
    return engine_bindings::AddComponent(self, type);
}

Component* AddComponentNamed(SceneObject& self, std::string_view typeName) {
    return self.AddComponent(typeName);
}

Component* GetComponentOfType(SceneObject& self, const TypeTable& type) {
    return engine_bindings::FindComponent(self, type);
}

Component* GetComponentNamed(SceneObject& self, std::string_view typeName) {
    return self.GetComponent(typeName);
}

// Takes a class table alone, with no form for a type name, and so does GetComponentInChildren. The
// list is returned by value, so changing it does not alter the object's components.
std::vector<Component*> GetComponents(SceneObject& self, const TypeTable& type) {
    return engine_bindings::FindComponents(self, type);
}

// The short form passes false for includeInactive, so inactive objects are searched just when the
// script asks for them with the third argument.
Component* GetComponentInChildren(SceneObject& self, const TypeTable& type) {
    return engine_bindings::FindComponentInChildren(self, type, false);
}

Component* GetComponentInChildrenWith(SceneObject& self, const TypeTable& type,
                                      bool includeInactive) {
    return engine_bindings::FindComponentInChildren(self, type, includeInactive);
}

}  // namespace

void engine_SceneObjectWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Eq and ToString are given again although Object has them: Lua looks up metamethods such as
    // __eq directly in a value's own metatable and does not follow the base's. AddComponent and
    // GetComponent pick their form by argument type, table or string. The active flags have
    // getters alone, since SetActive makes the change, and scene has no setter either: a root
    // object changes scene through SceneManager.MoveObjectToScene.
    Class<SceneObject, engine::Object>(state, "SceneObject")
        .Function<Fn<&SceneObject::SetActive>>("SetActive")
        .Function<Fn<&SceneObject::CompareTag>>("CompareTag")
        .Function<SelfFn<&AddComponentOfType>, SelfFn<&AddComponentNamed>>("AddComponent")
        .Function<SelfFn<&GetComponentOfType>, SelfFn<&GetComponentNamed>>("GetComponent")
        .Function<SelfFn<&GetComponents>>("GetComponents")
        .Function<SelfFn<&GetComponentInChildren>, SelfFn<&GetComponentInChildrenWith>>(
            "GetComponentInChildren")
        .Function<Fn<&SceneObject::Find>>("Find")
        .Function<Fn<&SceneObject::DontDestroyOnLoad>>("DontDestroyOnLoad")
        .Function<Fn<&Create>, Fn<&CreateNamed>>("New")
        .Eq()
        .ToString()
        .Property<&SceneObject::transform>("transform")
        .Property<&SceneObject::activeSelf>("activeSelf")
        .Property<&SceneObject::activeInHierarchy>("activeInHierarchy")
        .Property<&SceneObject::layer, &SceneObject::set_layer>("layer")
        .Property<&SceneObject::tag, &SceneObject::set_tag>("tag")
        .Property<&SceneObject::scene>("scene")
        .End();
}

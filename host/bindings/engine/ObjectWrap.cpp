// engine.Object: the base of every engine object. Instantiate copies scene objects (the copy
// goes live at the root of the active scene, or under the parent given).
#include <memory>

#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// SceneObject::Instantiate is overloaded, so its bare address would be ambiguous as a template
// argument. These small functions each have one signature, which Fn can take.
std::shared_ptr<SceneObject> Instantiate(const SceneObject& original) {
    return SceneObject::Instantiate(original);
}

std::shared_ptr<SceneObject> InstantiateUnder(const SceneObject& original, Transform* parent) {
    return SceneObject::Instantiate(original, parent);
}

// Shares its argument count of three with InstantiateAt; the second argument tells them apart, a
// Transform here and a Vector3 there.
std::shared_ptr<SceneObject> InstantiateUnderStaying(const SceneObject& original, Transform* parent,
                                                     bool worldPositionStays) {
    return SceneObject::Instantiate(original, parent, worldPositionStays);
}

// The copy is placed in world space, under the parent when one is given.
std::shared_ptr<SceneObject> InstantiateAtUnder(const SceneObject& original,
                                                const Vector3& position, const Quaternion& rotation,
                                                Transform* parent) {
    // Passing false skips keeping the original's world placement, which would be wasted work since
    // the next line sets the pose.
    std::shared_ptr<SceneObject> copy = SceneObject::Instantiate(original, parent, false);
    // Must come after parenting, as the pose is given in world space: with a parent at (10, 0, 0)
    // and a position of (1, 2, 3), the copy ends at (1, 2, 3) and not at (11, 2, 3).
    copy->transform()->SetPositionAndRotation(position, rotation);
    return copy;
}

// A null parent sends the copy to the root of the active scene, with the same placement step as
// the parented form.
std::shared_ptr<SceneObject> InstantiateAt(const SceneObject& original, const Vector3& position,
                                           const Quaternion& rotation) {
    return InstantiateAtUnder(original, position, rotation, nullptr);
}

}  // namespace

void engine_ObjectWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::Object;
    // Object is given no base here, while SceneObject names it as its own. The five Instantiate
    // forms share one script name and take one to four arguments, so a new form must differ from
    // them in argument count or types.
    Class<Object>(state, "Object")
        .Function<Fn<&Object::GetInstanceID>>("GetInstanceID")
        .Function<Fn<&Object::Destroy>>("Destroy")
        .Function<Fn<&Object::DestroyImmediate>>("DestroyImmediate")
        .Function<Fn<&Instantiate>, Fn<&InstantiateUnder>, Fn<&InstantiateUnderStaying>,
                  Fn<&InstantiateAt>, Fn<&InstantiateAtUnder>>("Instantiate")
        .Eq()
        .ToString()
        .Property<&Object::name, &Object::set_name>("name")
        .End();
}

// engine.Transform: placement in the parent's and in world space, the hierarchy and sibling
// order, point and direction conversions, and the relative moves (Translate, Rotate, LookAt);
// with engine.Space, the space a relative move is given in.
#include <string_view>

#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::Quaternion;
using engine::Space;
using engine::Transform;
using engine::Vector3;

// Serves the call with a parent alone. The default of the member's remaining parameter is filled
// in by the compiler at this call; it would be lost if scripts reached the member through its
// address.
void SetParent(Transform& self, Transform* parent) {
    self.SetParent(parent);
}

// Leaves the space at the default declared by Transform::Translate, so that default stays in one
// place.
void Translate(Transform& self, const Vector3& translation) {
    self.Translate(translation);
}

void RotateEulers(Transform& self, const Vector3& eulers) {
    self.Rotate(eulers);
}

// Has two arguments like the form with angles and a space: Rotate(v, 90) and Rotate(v, Space.Self)
// differ just in the type of the second.
void RotateAxis(Transform& self, const Vector3& axis, float angle) {
    self.Rotate(axis, angle);
}

constexpr auto kRotateEulersIn =
    static_cast<void (Transform::*)(const Vector3&, Space)>(&Transform::Rotate);
constexpr auto kRotateAxisIn =
    static_cast<void (Transform::*)(const Vector3&, float, Space)>(&Transform::Rotate);

// The target and point forms differ in the type of their first argument, a Transform or a Vector3;
// both leave the up direction at the member's default.
void LookAtTarget(Transform& self, const Transform& target) {
    self.LookAt(target);
}

void LookAtPoint(Transform& self, const Vector3& worldPosition) {
    self.LookAt(worldPosition);
}

// Selects the overload that takes the up direction as well, for scripts that need a roll other
// than the default one.
constexpr auto kLookAtTargetUp =
    static_cast<void (Transform::*)(const Transform&, const Vector3&)>(&Transform::LookAt);
constexpr auto kLookAtPointUp =
    static_cast<void (Transform::*)(const Vector3&, const Vector3&)>(&Transform::LookAt);

}  // namespace

void engine_TransformWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Where a name lists several functions, the free ones are the short calls and the members or
    // cast constants are the full ones. Free functions that take the transform first go through
    // SelfFn, and members through Fn; a new wrapper has to follow the same split. Of the
    // properties, lossyScale, root and childCount have no setter, so a script changes size through
    // localScale. Unlike them, hasChanged is bound as a data member, with no accessor running in
    // between.
    Class<Transform, engine::Component>(state, "Transform")
        .Function<SelfFn<&SetParent>, Fn<&Transform::SetParent>>("SetParent")
        .Function<Fn<&Transform::SetPositionAndRotation>>("SetPositionAndRotation")
        .Function<Fn<&Transform::Find>>("Find")
        .Function<Fn<&Transform::GetChild>>("GetChild")
        .Function<Fn<&Transform::IsChildOf>>("IsChildOf")
        .Function<Fn<&Transform::GetSiblingIndex>>("GetSiblingIndex")
        .Function<Fn<&Transform::SetSiblingIndex>>("SetSiblingIndex")
        .Function<Fn<&Transform::SetAsFirstSibling>>("SetAsFirstSibling")
        .Function<Fn<&Transform::SetAsLastSibling>>("SetAsLastSibling")
        .Function<Fn<&Transform::DetachChildren>>("DetachChildren")
        .Function<Fn<&Transform::TransformPoint>>("TransformPoint")
        .Function<Fn<&Transform::InverseTransformPoint>>("InverseTransformPoint")
        .Function<Fn<&Transform::TransformDirection>>("TransformDirection")
        .Function<Fn<&Transform::InverseTransformDirection>>("InverseTransformDirection")
        .Function<Fn<&Transform::TransformVector>>("TransformVector")
        .Function<Fn<&Transform::InverseTransformVector>>("InverseTransformVector")
        .Function<SelfFn<&Translate>, Fn<&Transform::Translate>>("Translate")
        .Function<SelfFn<&RotateEulers>, Fn<kRotateEulersIn>, SelfFn<&RotateAxis>,
                  Fn<kRotateAxisIn>>("Rotate")
        .Function<SelfFn<&LookAtTarget>, SelfFn<&LookAtPoint>, Fn<kLookAtTargetUp>,
                  Fn<kLookAtPointUp>>("LookAt")
        .Eq()
        .ToString()
        .Property<&Transform::position, &Transform::set_position>("position")
        .Property<&Transform::localPosition, &Transform::set_localPosition>("localPosition")
        .Property<&Transform::rotation, &Transform::set_rotation>("rotation")
        .Property<&Transform::localRotation, &Transform::set_localRotation>("localRotation")
        .Property<&Transform::eulerAngles, &Transform::set_eulerAngles>("eulerAngles")
        .Property<&Transform::localEulerAngles, &Transform::set_localEulerAngles>(
            "localEulerAngles")
        .Property<&Transform::localScale, &Transform::set_localScale>("localScale")
        .Property<&Transform::lossyScale>("lossyScale")
        .Property<&Transform::forward, &Transform::set_forward>("forward")
        .Property<&Transform::up, &Transform::set_up>("up")
        .Property<&Transform::right, &Transform::set_right>("right")
        .Property<&Transform::parent, &Transform::set_parent>("parent")
        .Property<&Transform::root>("root")
        .Property<&Transform::childCount>("childCount")
        .Field<&Transform::hasChanged>("hasChanged")
        .End();
}

// Supplies the second argument of Rotate with angles and the third of Rotate with an axis.
void engine_SpaceWrap::Register(engine::LuaState& state) {
    engine::bind::Enum<Space>(state, "Space")
        .Value<Space::World>("World")
        .Value<Space::Self>("Self")
        .End();
}

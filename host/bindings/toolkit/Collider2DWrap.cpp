/*
 * Exposes 2D colliders and the records of their contacts to scripts. The box and circle tables
 * name Collider2D as their base and add just their own dimension, so the trigger flag and offset
 * are bound once, on the base. Collider settings have setters, while the contact types offer
 * getters alone, so scripts can tune a collider but can only read what a collision reported.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "host/bindings/toolkit/ToolkitGlue.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBinding.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace engine::bind;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Collision2D;
using engine::ContactPoint2D;
using toolkit_glue::ReadField;

void engine_Collider2DWrap::Register(engine::LuaState& state) {
    // attachedRigidbody has no setter, in contrast to isTrigger and offset: a script can ask which
    // body the collider belongs to but cannot move it to another body here.
    Class<Collider2D, engine::Component>(state, "Collider2D")
        .Eq()
        .ToString()
        .Property<&Collider2D::isTrigger, &Collider2D::set_isTrigger>("isTrigger")
        .Property<&Collider2D::offset, &Collider2D::set_offset>("offset")
        .Property<&Collider2D::attachedRigidbody>("attachedRigidbody")
        .End();
}

void engine_BoxCollider2DWrap::Register(engine::LuaState& state) {
    Class<BoxCollider2D, Collider2D>(state, "BoxCollider2D")
        .Eq()
        .ToString()
        .Property<&BoxCollider2D::size, &BoxCollider2D::set_size>("size")
        .End();
}

void engine_CircleCollider2DWrap::Register(engine::LuaState& state) {
    Class<CircleCollider2D, Collider2D>(state, "CircleCollider2D")
        .Eq()
        .ToString()
        .Property<&CircleCollider2D::radius, &CircleCollider2D::set_radius>("radius")
        .End();
}

void engine_ContactPoint2DWrap::Register(engine::LuaState& state) {
    // ReadField turns a pointer to a data member into a getter, and Property without a second
    // argument adds no setter. Binding these members with Field, as the event data tables do,
    // would give up that read-only form.
    Class<ContactPoint2D>(state, "ContactPoint2D")
        .ToString()
        .Property<&ReadField<&ContactPoint2D::point>>("point")
        .Property<&ReadField<&ContactPoint2D::normal>>("normal")
        .Property<&ReadField<&ContactPoint2D::separation>>("separation")
        .End();
}

// The record a contact notice carries, read-only as the world reported it.
void engine_Collision2DWrap::Register(engine::LuaState& state) {
    // The last three entries name members of Collision2D directly, without ReadField, because they
    // are already getters and not stored fields. As with a contact point, there is no New, so
    // scripts receive these records and do not build them.
    Class<Collision2D>(state, "Collision2D")
        .ToString()
        .Property<&ReadField<&Collision2D::collider>>("collider")
        .Property<&ReadField<&Collision2D::otherCollider>>("otherCollider")
        .Property<&ReadField<&Collision2D::rigidbody>>("rigidbody")
        .Property<&ReadField<&Collision2D::otherRigidbody>>("otherRigidbody")
        .Property<&ReadField<&Collision2D::relativeVelocity>>("relativeVelocity")
        .Property<&ReadField<&Collision2D::contacts>>("contacts")
        .Property<&Collision2D::contactCount>("contactCount")
        .Property<&Collision2D::sceneObject>("sceneObject")
        .Property<&Collision2D::transform>("transform")
        .End();
}

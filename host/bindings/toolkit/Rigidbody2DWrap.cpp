/*
 * Publishes the 2D rigid body to Lua, together with the enums for its type, constraints,
 * interpolation and force mode. The class table binds script names straight to the host's getters
 * and setters, so reads and writes act on the body itself and nothing is cached here. One small
 * adapter supplies the short form of AddForce.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/physics/Rigidbody2D.h"

using namespace engine::bind;
using engine::ForceMode2D;
using engine::Rigidbody2D;
using engine::RigidbodyConstraints2D;
using engine::RigidbodyInterpolation2D;
using engine::RigidbodyType2D;

namespace {

// A pointer to a member function carries no default arguments, so the one-argument call needs a
// function of its own. Calling the member here lets the compiler fill in the rest.
void AddForce(Rigidbody2D& body, const engine::Vector2& force) {
    body.AddForce(force);
}

}  // namespace

void engine_Rigidbody2DWrap::Register(engine::LuaState& state) {
    using B = Rigidbody2D;
    // AddForce is one script name with two signatures: the adapter, which gets the body as its
    // first parameter through SelfFn, and the full member function. Each property here has both a
    // getter and a setter.
    Class<B, engine::Component>(state, "Rigidbody2D")
        .Function<SelfFn<&AddForce>, Fn<&B::AddForce>>("AddForce")
        .Eq()
        .ToString()
        .Property<&B::position, &B::set_position>("position")
        .Property<&B::rotation, &B::set_rotation>("rotation")
        .Property<&B::velocity, &B::set_velocity>("velocity")
        .Property<&B::angularVelocity, &B::set_angularVelocity>("angularVelocity")
        .Property<&B::mass, &B::set_mass>("mass")
        .Property<&B::centerOfMass, &B::set_centerOfMass>("centerOfMass")
        .Property<&B::inertia, &B::set_inertia>("inertia")
        .Property<&B::drag, &B::set_drag>("drag")
        .Property<&B::angularDrag, &B::set_angularDrag>("angularDrag")
        .Property<&B::gravityScale, &B::set_gravityScale>("gravityScale")
        .Property<&B::bodyType, &B::set_bodyType>("bodyType")
        .Property<&B::useFullKinematicContacts, &B::set_useFullKinematicContacts>(
            "useFullKinematicContacts")
        .Property<&B::isKinematic, &B::set_isKinematic>("isKinematic")
        .Property<&B::freezeRotation, &B::set_freezeRotation>("freezeRotation")
        .Property<&B::constraints, &B::set_constraints>("constraints")
        .Property<&B::simulated, &B::set_simulated>("simulated")
        .Property<&B::interpolation, &B::set_interpolation>("interpolation")
        .End();
}

void engine_RigidbodyType2DWrap::Register(engine::LuaState& state) {
    // Names are bound to the host's enumerators, not to numbers, so renumbering the host enum
    // needs no change here, while a new enumerator stays without a script name until it is added.
    Enum<RigidbodyType2D>(state, "RigidbodyType2D")
        .Value<RigidbodyType2D::Dynamic>("Dynamic")
        .Value<RigidbodyType2D::Kinematic>("Kinematic")
        .Value<RigidbodyType2D::Static>("Static")
        .End();
}

// Flags: combinations are made with IntToEnum from the sum of the values' numbers.
void engine_RigidbodyConstraints2DWrap::Register(engine::LuaState& state) {
    using C = RigidbodyConstraints2D;
    // Only the listed members get names. A mix such as FreezePositionX with FreezeRotation has no
    // entry, which is why scripts build it from the numbers.
    Enum<C>(state, "RigidbodyConstraints2D")
        .Value<C::None>("None")
        .Value<C::FreezePositionX>("FreezePositionX")
        .Value<C::FreezePositionY>("FreezePositionY")
        .Value<C::FreezePosition>("FreezePosition")
        .Value<C::FreezeRotation>("FreezeRotation")
        .Value<C::FreezeAll>("FreezeAll")
        .End();
}

void engine_RigidbodyInterpolation2DWrap::Register(engine::LuaState& state) {
    using I = RigidbodyInterpolation2D;
    Enum<I>(state, "RigidbodyInterpolation2D")
        .Value<I::None>("None")
        .Value<I::Interpolate>("Interpolate")
        .Value<I::Extrapolate>("Extrapolate")
        .End();
}

void engine_ForceMode2DWrap::Register(engine::LuaState& state) {
    Enum<ForceMode2D>(state, "ForceMode2D")
        .Value<ForceMode2D::Force>("Force")
        .Value<ForceMode2D::Impulse>("Impulse")
        .End();
}

/*
 * Keeps a Box2D body in line with the values scripts write. Setters check their input, store it
 * and forward it if the body exists; Awake creates the body from whatever was stored before. Box2D
 * recomputes mass and may alter velocities when type, shapes or fixed rotation change, so such
 * calls run inside KeepingVelocities and are followed by ApplyMassData. ApplyVelocities records
 * exactly what Box2D received, and the getters compare against that record to tell a written value
 * from one the simulation has changed.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsFields.h"
#include "platform/physics/PhysicsTexts.h"
#include "platform/physics/World2D.h"

namespace engine {
namespace {

using physics_detail::RequireFinite;
using physics_detail::RequireNotNegative;

constexpr const char* kTypeName = "Rigidbody2D";

// Values outside the enum would also give a dynamic body; set_bodyType rejects them before they
// get here.
b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    // Normally OnDestroy has run; this only guards a body that outlived its object's teardown.
    if (body_ != nullptr) {
        // The colliders must drop their fixture pointers first, since destroying the body frees
        // its fixtures. Unlike DestroyBody, this path does not attach them anywhere again.
        for (b2Fixture* f = body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            reinterpret_cast<Collider2D*>(f->GetUserData().pointer)->ForgetFixture();
        }
        world_->Remove(this);
        world_->DestroyBody(body_);
    }
}

// Once the body exists its own position is the answer; position_ holds the last written or initial
// value and does not follow the simulation.
Vector2 Rigidbody2D::position() const {
    if (body_ == nullptr) {
        return position_;
    }
    const b2Vec2& p = body_->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::set_position(const Vector2& position) {
    RequireFinite(position, "Rigidbody2D.position");
    position_ = position;
    if (body_ != nullptr) {
        body_->SetTransform(b2Vec2(position.x, position.y), body_->GetAngle());
        body_->SetAwake(true);  // a sleeping body would not notice its new contacts
    }
}

float Rigidbody2D::rotation() const {
    // The exact comparison is intended: while Box2D still holds the radians made from the written
    // degrees, those degrees are returned without a rounding trip through radians. After the body
    // has turned, its angle is converted.
    if (body_ == nullptr || body_->GetAngle() == rotation_applied_) {
        return rotation_;
    }
    return body_->GetAngle() * Mathf::Rad2Deg;
}

void Rigidbody2D::set_rotation(float degrees) {
    RequireFinite(degrees, "Rigidbody2D.rotation");
    rotation_ = degrees;
    rotation_applied_ = degrees * Mathf::Deg2Rad;
    if (body_ != nullptr) {
        body_->SetTransform(body_->GetPosition(), rotation_applied_);
        body_->SetAwake(true);
    }
}

Vector2 Rigidbody2D::velocity() const {
    // Written (3, 4) with X frozen, Box2D gets (0, 4). While it still holds (0, 4) this returns
    // (3, 4); after a change to either component, the body's own vector is returned.
    if (body_ == nullptr ||
        body_->GetLinearVelocity() == b2Vec2(velocity_applied_.x, velocity_applied_.y)) {
        return velocity_;
    }
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::set_velocity(const Vector2& velocity) {
    RequireFinite(velocity, "Rigidbody2D.velocity");
    velocity_ = velocity;
    ApplyVelocities();
}

float Rigidbody2D::angularVelocity() const {
    if (body_ == nullptr || body_->GetAngularVelocity() == angular_applied_) {
        return angular_velocity_;
    }
    return body_->GetAngularVelocity() * Mathf::Rad2Deg;
}

void Rigidbody2D::set_angularVelocity(float degreesPerSecond) {
    RequireFinite(degreesPerSecond, "Rigidbody2D.angularVelocity");
    angular_velocity_ = degreesPerSecond;
    ApplyVelocities();
}

void Rigidbody2D::set_mass(float mass) {
    RequireFinite(mass, "Rigidbody2D.mass");
    if (!(mass > 0.0f)) {
        throw ArgumentError(physics_texts::kMassNotPositive);
    }
    mass_ = mass;
    // An inertia that was not written scales with the mass, so doubling the mass doubles it. On a
    // body that is not dynamic the mass is only stored, and set_bodyType applies it later.
    ApplyMassData();
}

Vector2 Rigidbody2D::centerOfMass() const {
    return center_written_ ? center_of_mass_ : ShapeMass().center;
}

void Rigidbody2D::set_centerOfMass(const Vector2& center) {
    RequireFinite(center, "Rigidbody2D.centerOfMass");
    center_of_mass_ = center;
    // A flag is needed because (0, 0) is a valid written centre and cannot stand for "not
    // written". The inertia has its own flag for the same reason.
    center_written_ = true;
    ApplyMassData();
}

float Rigidbody2D::inertia() const {
    return inertia_written_ ? inertia_ : ShapeMass().inertia;
}

void Rigidbody2D::set_inertia(float inertia) {
    RequireNotNegative(inertia, "Rigidbody2D.inertia");
    inertia_ = inertia;
    inertia_written_ = true;
    ApplyMassData();
}

// Box2D divides the velocity by 1 + step * drag in each step: drag 1 with a step of 0.02 leaves
// about 98% of it. A negative drag would speed the body up, hence the check.
void Rigidbody2D::set_drag(float drag) {
    RequireNotNegative(drag, "Rigidbody2D.drag");
    drag_ = drag;
    if (body_ != nullptr) {
        body_->SetLinearDamping(drag);
    }
}

void Rigidbody2D::set_angularDrag(float drag) {
    RequireNotNegative(drag, "Rigidbody2D.angularDrag");
    angular_drag_ = drag;
    if (body_ != nullptr) {
        body_->SetAngularDamping(drag);
    }
}

// Negative scales are allowed and make the body fall against gravity.
void Rigidbody2D::set_gravityScale(float scale) {
    RequireFinite(scale, "Rigidbody2D.gravityScale");
    gravity_scale_ = scale;
    if (body_ != nullptr) {
        body_->SetGravityScale(scale);
    }
}

void Rigidbody2D::set_bodyType(RigidbodyType2D type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value > 2) {
        throw ArgumentError(physics_texts::kBodyTypeRange);
    }
    // Without this return, writing Static to a body that is already static would clear the
    // velocities kept for it below.
    if (type == body_type_) {
        return;
    }
    // body_type_ changes inside the call, so the velocities are read under the old type and
    // applied under the new one. A velocity written to a static body thus reaches Box2D when the
    // body becomes dynamic.
    KeepingVelocities([&] {
        body_type_ = type;
        if (body_ != nullptr) {
            body_->SetType(ToBox2D(type));
        }
    });
    if (type == RigidbodyType2D::Static) {
        // A body made static stops; what is written to it afterwards is kept until it moves.
        velocity_ = Vector2();
        angular_velocity_ = 0.0f;
        ApplyVelocities();
    }
    // Box2D's SetType recomputes the mass from the fixtures, so the written mass data has to be
    // put back.
    ApplyMassData();
}

void Rigidbody2D::set_isKinematic(bool kinematic) {
    if (kinematic) {
        set_bodyType(RigidbodyType2D::Kinematic);
    } else if (body_type_ == RigidbodyType2D::Kinematic) {
        set_bodyType(RigidbodyType2D::Dynamic);
    }
}

bool Rigidbody2D::freezeRotation() const {
    return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation);
}

void Rigidbody2D::set_freezeRotation(bool freeze) {
    set_constraints(freeze ? constraints_ | RigidbodyConstraints2D::FreezeRotation
                           : constraints_ & ~RigidbodyConstraints2D::FreezeRotation);
}

void Rigidbody2D::set_constraints(RigidbodyConstraints2D constraints) {
    const int value = static_cast<int>(constraints);
    if (value < 0 || value > 7) {
        throw ArgumentError(physics_texts::kConstraintsRange);
    }
    // Must be read before constraints_ is replaced, because freezeRotation looks at that field.
    const bool was_frozen = freezeRotation();
    const bool freeze = HasFlag(constraints, RigidbodyConstraints2D::FreezeRotation);
    KeepingVelocities([&] {
        constraints_ = constraints;
        // SetFixedRotation clears the spin and recomputes the mass, so it is called only when the
        // flag really changes. KeepingVelocities still runs for the position flags, to zero or
        // restore the linear axes.
        if (body_ != nullptr && was_frozen != freeze) {
            body_->SetFixedRotation(freeze);
        }
    });
    // Freezing drops the current spin for good. A spin written while frozen is kept and goes to
    // Box2D when the flag is cleared.
    if (freeze && !was_frozen) {
        angular_velocity_ = 0.0f;
        ApplyVelocities();
    }
    if (freeze != was_frozen) {
        ApplyMassData();
    }
}

void Rigidbody2D::set_simulated(bool simulated) {
    simulated_ = simulated;
    UpdateEnabled();
}

void Rigidbody2D::set_interpolation(RigidbodyInterpolation2D interpolation) {
    const int value = static_cast<int>(interpolation);
    if (value < 0 || value > 2) {
        throw ArgumentError(physics_texts::kInterpolationRange);
    }
    interpolation_ = interpolation;
}

// Arguments are checked before the body, so a bad force throws even where a good one would do
// nothing.
void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    RequireFinite(force, "Rigidbody2D.AddForce force");
    if (mode != ForceMode2D::Force && mode != ForceMode2D::Impulse) {
        throw ArgumentError(physics_texts::kForceModeRange);
    }
    if (body_ == nullptr || body_type_ != RigidbodyType2D::Dynamic) {
        return;
    }
    // With mass 2 and no damping, an impulse of (4, 0) adds (2, 0) to the velocity at once, while
    // a force of (4, 0) over a 0.02 step adds (0.04, 0). The last argument wakes a sleeping body.
    if (mode == ForceMode2D::Force) {
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    } else {
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    }
}

// --- Box2D side -----------------------------------------------------------------------------

Rigidbody2D::Mass Rigidbody2D::ShapeMass() const {
    Mass result;
    if (body_ == nullptr) {
        return result;
    }
    // Unit density: only the distribution matters, the total is the written mass.
    double mass = 0.0, cx = 0.0, cy = 0.0, inertia = 0.0;
    // Each shape gives its inertia about the body's origin, so the values can be summed and moved
    // to the common centre afterwards. Sensors add no mass.
    for (const b2Fixture* f = body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->IsSensor()) {
            continue;
        }
        b2MassData data;
        f->GetShape()->ComputeMass(&data, 1.0f);
        mass += data.mass;
        cx += static_cast<double>(data.mass) * data.center.x;
        cy += static_cast<double>(data.mass) * data.center.y;
        inertia += data.I;
    }
    // Without fixtures, or with only massless ones such as edges, the centre and inertia stay zero
    // and the divisions below are avoided.
    if (!(mass > 0.0)) {
        return result;
    }
    cx /= mass;
    cy /= mass;
    // Two unit squares centred at x = 0 and x = 2 have mass 2, centre 1 and inertia 4.333 about
    // the origin, so 4.333 - 2 = 2.333 about the centre. With mass_ 4 the result doubles to 4.667.
    // Rounding can push a tiny value below zero, which is clamped.
    const double about_center = inertia - mass * (cx * cx + cy * cy);
    result.center = {static_cast<float>(cx), static_cast<float>(cy)};
    result.inertia = about_center > 0.0 ? static_cast<float>(about_center * (mass_ / mass)) : 0.0f;
    return result;
}

// The getters are used, not the fields, so simulated motion is captured as well as written values.
// Velocities that call itself sets are overwritten afterwards.
template <class F>
void Rigidbody2D::KeepingVelocities(F&& call) {
    const Vector2 linear = velocity();
    const float angular = angularVelocity();
    call();
    velocity_ = linear;
    angular_velocity_ = angular;
    ApplyVelocities();
}

void Rigidbody2D::ChangeShapes(const std::function<void()>& change) {
    KeepingVelocities(change);
    // Adding or removing a fixture can make Box2D recompute the mass; a centre or inertia that was
    // not written takes its new value from the shapes here.
    ApplyMassData();
}

void Rigidbody2D::ApplyMassData() {
    // Box2D holds mass data for dynamic bodies only. Awake and set_bodyType call this again, so
    // values stored earlier are not lost.
    if (body_ == nullptr || body_type_ != RigidbodyType2D::Dynamic) {
        return;
    }
    const Vector2 center = centerOfMass();
    const float inertia = this->inertia();
    KeepingVelocities([&] {
        // Box2D takes the inertia about the origin and subtracts the centre's part again; a
        // value that would not survive that stays zero (no turning) instead of going negative.
        const float offset = mass_ * (center.x * center.x + center.y * center.y);
        // Mass 2, centre (1, 0) and inertia 3 give offset 2, so Box2D gets 5 and arrives at 3
        // again. An inertia of 1e-8 vanishes in the float sum 2 + 1e-8, the difference is 0, and
        // zero is passed.
        const float about_origin = inertia + offset;
        b2MassData data;
        data.mass = mass_;
        data.center.Set(center.x, center.y);
        data.I = inertia > 0.0f && about_origin - offset > 0.0f ? about_origin : 0.0f;
        body_->SetMassData(&data);
    });
}

void Rigidbody2D::ApplyVelocities() {
    if (body_ == nullptr) {
        return;
    }
    const bool still = body_type_ == RigidbodyType2D::Static;
    b2Vec2 linear(velocity_.x, velocity_.y);
    if (still || HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) {
        linear.x = 0.0f;
    }
    if (still || HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) {
        linear.y = 0.0f;
    }
    const float angular = still || freezeRotation() ? 0.0f : angular_velocity_ * Mathf::Deg2Rad;
    // These must equal what is passed to Box2D below, bit for bit, or the getters would take a
    // written value for a simulated one. velocity_ and angular_velocity_ keep the unmasked values.
    velocity_applied_ = {linear.x, linear.y};
    angular_applied_ = angular;
    // A static body ignores both and holds zero, which is what was applied.
    body_->SetLinearVelocity(linear);
    body_->SetAngularVelocity(angular);
}

void Rigidbody2D::UpdateEnabled() {
    // Both conditions must hold: a component that is enabled while simulated is false stays out of
    // the world, and so does a simulated one that is disabled.
    const bool enabled = simulated_ && live_;
    if (body_ != nullptr && body_->IsEnabled() != enabled) {
        body_->SetEnabled(enabled);
    }
}

// Runs at the end of Awake, when body_ is set, for colliders that went live before this body
// existed. Colliders that are not live are left alone.
void Rigidbody2D::ReattachColliders() {
    if (SceneObject* object = sceneObject()) {
        for (Collider2D* collider : object->GetComponents<Collider2D>()) {
            if (collider->live_) {
                collider->Attach();
            }
        }
    }
}

void Rigidbody2D::DestroyBody() {
    if (body_ == nullptr) {
        return;
    }
    // Collected first because the fixture list is gone once the body is destroyed, and the
    // colliders are needed again afterwards.
    std::vector<Collider2D*> colliders;
    for (b2Fixture* f = body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        colliders.push_back(reinterpret_cast<Collider2D*>(f->GetUserData().pointer));
    }
    for (Collider2D* collider : colliders) {
        collider->ForgetFixture();
    }
    world_->Remove(this);
    b2Body* body = body_;
    // Cleared before the colliders attach again, so that hasBody is already false and they cannot
    // end up on the dying body. It also makes a second call, or the destructor, find nothing to
    // do.
    body_ = nullptr;
    world_->DestroyBody(body);
    // The shapes stay in the world on static bodies of their own.
    for (Collider2D* collider : colliders) {
        if (collider->live_) {
            collider->Attach();
        }
    }
}

// --- lifecycle ------------------------------------------------------------------------------

void Rigidbody2D::Awake() {
    Physics2D::InstallInFrameLoop();
    world_ = World2D::Shared();
    b2BodyDef def;
    def.type = ToBox2D(body_type_);
    // The transform's pose replaces a position or rotation written before Awake; without a
    // transform the written pose is used.
    if (const Transform* placement = transform()) {
        const Vector3 p = placement->position();
        position_ = {p.x, p.y};
        rotation_ = placement->rotation().eulerAngles().z;
        rotation_applied_ = rotation_ * Mathf::Deg2Rad;
    }
    def.position.Set(position_.x, position_.y);
    def.angle = rotation_applied_;
    def.linearDamping = drag_;
    def.angularDamping = angular_drag_;
    def.gravityScale = gravity_scale_;
    def.fixedRotation = freezeRotation();
    def.enabled = false;  // OnEnable decides
    // The body points back to this component, which must therefore stay at its address while the
    // body exists.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->CreateBody(def);
    world_->Add(this);
    // No shapes are attached yet, so an unwritten inertia is zero until the colliders come.
    // ApplyMassData returns early for kinematic and static bodies, so ApplyVelocities is still
    // needed to hand over velocities written before Awake.
    ApplyMassData();
    ApplyVelocities();
    RememberPose();
    ReattachColliders();
}

void Rigidbody2D::OnEnable() {
    live_ = true;
    UpdateEnabled();
}

void Rigidbody2D::OnDisable() {
    live_ = false;
    UpdateEnabled();
}

void Rigidbody2D::OnDestroy() {
    DestroyBody();
}

// Values go through the public setters, so this works before and after Awake and applies the same
// rules. The integer limits match the setters' ranges. If a field throws, those read before it
// stay applied.
void Rigidbody2D::LoadFields(const nlohmann::json& fields) {
    using namespace physics_detail;
    if (!FieldsPresent(fields, kTypeName)) {
        return;
    }
    if (auto v = ReadInt(fields, kTypeName, "bodyType", 2)) {
        set_bodyType(static_cast<RigidbodyType2D>(*v));
    }
    if (auto v = ReadFloat(fields, kTypeName, "mass")) {
        set_mass(*v);
    }
    if (auto v = ReadFloat(fields, kTypeName, "drag")) {
        set_drag(*v);
    }
    if (auto v = ReadFloat(fields, kTypeName, "angularDrag")) {
        set_angularDrag(*v);
    }
    if (auto v = ReadFloat(fields, kTypeName, "gravityScale")) {
        set_gravityScale(*v);
    }
    if (auto v = ReadInt(fields, kTypeName, "constraints", 7)) {
        set_constraints(static_cast<RigidbodyConstraints2D>(*v));
    }
    if (auto v = ReadBool(fields, kTypeName, "simulated")) {
        set_simulated(*v);
    }
    if (auto v = ReadInt(fields, kTypeName, "interpolation", 2)) {
        set_interpolation(static_cast<RigidbodyInterpolation2D>(*v));
    }
    if (auto v = ReadBool(fields, kTypeName, "useFullKinematicContacts")) {
        set_useFullKinematicContacts(*v);
    }
}

// Uses the keys LoadFields reads, with enums as integers. Pose, velocities, centre of mass and
// inertia are not included.
nlohmann::json Rigidbody2D::SaveFields() const {
    return {
        {"bodyType", static_cast<int>(body_type_)},
        {"mass", mass_},
        {"drag", drag_},
        {"angularDrag", angular_drag_},
        {"gravityScale", gravity_scale_},
        {"constraints", static_cast<int>(constraints_)},
        {"simulated", simulated_},
        {"interpolation", static_cast<int>(interpolation_)},
        {"useFullKinematicContacts", full_kinematic_contacts_},
    };
}

}  // namespace engine

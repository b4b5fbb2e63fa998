// A 2D rigid body over a Box2D body. The component keeps the values the scripts see, so that a
// property written and read back gives the same bits: angles and angular velocities in degrees
// (Box2D works in radians), the mass data (mass, local centre of mass and inertia about it, which
// Box2D recomputes from shapes), the freeze flags, the interpolation mode and the kinematic
// contacts flag (Box2D has no field for the last two). Velocities written while Box2D cannot hold
// them (a static body, a frozen axis) are kept and read back, and go to Box2D once it can.
//
// The public properties below are declared in the order in which property-wise copies write
// them; keep it. The Box2D body exists from Awake to OnDestroy; before that every property is a
// kept value, and at Awake the body starts at the transform's pose.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Rigidbody2DTypes.h"

class b2Body;

namespace engine {

class World2D;
class Collider2D;

class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    // World position of the body's origin.
    Vector2 position() const;
    void set_position(const Vector2& position);
    // Degrees, counter-clockwise, not wrapped.
    float rotation() const;
    void set_rotation(float degrees);
    // Linear velocity of the centre of mass, units per second.
    Vector2 velocity() const;
    void set_velocity(const Vector2& velocity);
    // Degrees per second.
    float angularVelocity() const;
    void set_angularVelocity(float degreesPerSecond);
    // 1 by default; must be positive.
    float mass() const { return mass_; }
    void set_mass(float mass);
    // Local; follows the colliders' shapes until written.
    Vector2 centerOfMass() const;
    void set_centerOfMass(const Vector2& center);
    // About the centre of mass; follows the colliders' shapes (scaled to the mass) until written.
    float inertia() const;
    void set_inertia(float inertia);
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angularDrag() const { return angular_drag_; }
    void set_angularDrag(float drag);
    float gravityScale() const { return gravity_scale_; }
    void set_gravityScale(float scale);
    RigidbodyType2D bodyType() const { return body_type_; }
    void set_bodyType(RigidbodyType2D type);
    // Kept for the scripts; Box2D makes no contacts between two bodies neither of which is dynamic.
    bool useFullKinematicContacts() const { return full_kinematic_contacts_; }
    void set_useFullKinematicContacts(bool full) { full_kinematic_contacts_ = full; }
    // bodyType is Kinematic. Writing true makes the body kinematic; writing false makes a
    // kinematic body dynamic and leaves a static or dynamic one as it is.
    bool isKinematic() const { return body_type_ == RigidbodyType2D::Kinematic; }
    void set_isKinematic(bool kinematic);
    // The FreezeRotation flag of constraints.
    bool freezeRotation() const;
    void set_freezeRotation(bool freeze);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints2D constraints);
    // Whether the body takes part in the world at all (no motion, no contacts when false).
    bool simulated() const { return simulated_; }
    void set_simulated(bool simulated);
    RigidbodyInterpolation2D interpolation() const { return interpolation_; }
    void set_interpolation(RigidbodyInterpolation2D interpolation);

    // A force (for the next step) or an impulse at the centre of mass; dynamic bodies only.
    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    // Whether the Box2D body exists (between Awake and OnDestroy).
    bool hasBody() const { return body_ != nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // {"bodyType", "mass", "drag", "angularDrag", "gravityScale", "constraints", "simulated",
    // "interpolation", "useFullKinematicContacts"}, each optional (docs/physics.md).
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    friend class World2D;
    friend class Collider2D;

    struct Mass {
        Vector2 center;
        float inertia = 0.0f;
    };
    Mass ShapeMass() const;
    void ApplyMassData();
    // A collider adds or removes its shape: velocities and mass data are kept across it.
    void ChangeShapes(const std::function<void()>& change);
    void ApplyVelocities();
    // Runs a Box2D call that may disturb the velocities and writes them back afterwards.
    template <class F>
    void KeepingVelocities(F&& call);
    void ReattachColliders();
    void DestroyBody();
    void UpdateEnabled();

    // Transform synchronisation around a step (Rigidbody2DSync.cpp).
    void PullFromTransform();
    void PushToTransform();
    void RememberPose();
    void HoldFrozenAxes();
    void RestoreFrozenAxes();

    b2Body* body_ = nullptr;
    std::shared_ptr<World2D> world_;  // keeps the world alive while the body exists

    Vector2 position_;               // before the body exists
    float rotation_ = 0.0f;          // degrees as written
    float rotation_applied_ = 0.0f;  // radians given to Box2D for it
    Vector2 velocity_;               // as written
    Vector2 velocity_applied_;       // given to Box2D for it
    float angular_velocity_ = 0.0f;  // degrees per second as written
    float angular_applied_ = 0.0f;   // radians per second given to Box2D for it
    float mass_ = 1.0f;
    Vector2 center_of_mass_;
    bool center_written_ = false;
    float inertia_ = 0.0f;
    bool inertia_written_ = false;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    float gravity_scale_ = 1.0f;
    RigidbodyType2D body_type_ = RigidbodyType2D::Dynamic;
    bool full_kinematic_contacts_ = false;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    bool simulated_ = true;
    RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;
    bool live_ = false;  // between OnEnable and OnDisable

    // The transform pose read back after the last synchronisation, and the body pose then.
    Vector3 synced_position_;
    Quaternion synced_rotation_;
    float synced_body_x_ = 0.0f;
    float synced_body_y_ = 0.0f;
    float synced_body_angle_ = 0.0f;
    bool synced_ = false;
    // Frozen coordinates held across one step.
    float held_x_ = 0.0f;
    float held_y_ = 0.0f;
};

}  // namespace engine

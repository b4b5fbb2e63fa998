/*
 * Keeps one Box2D fixture in step with each enabled 2D collider. Attach builds the fixture, either
 * on the body of a Rigidbody2D on the same object or on a static body the collider owns, and
 * Detach takes it down again. Changes to the shape go through Rebuild, while PrepareStep picks up
 * transform changes by comparing them with the values last built. The live_ flag, set in OnEnable
 * and cleared in OnDisable and OnDestroy, decides whether Attach may build anything.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsFields.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World2D.h"

namespace engine {
namespace {

// Box2D needs shapes with some extent; smaller ones are built at this size.
constexpr float kMinExtent = b2_linearSlop;

// Compares bit patterns instead of values, so a NaN that has not changed counts as equal and does
// not look like movement each time. Zero and negative zero differ, which costs only one extra
// update.
bool SameBits(const Vector3& a, const Vector3& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

bool SameBits(const Quaternion& a, const Quaternion& b) {
    return SameBits(Vector3(a.x, a.y, a.z), Vector3(b.x, b.y, b.z)) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

}  // namespace

Collider2D::~Collider2D() {
    Detach();
}

void Collider2D::set_isTrigger(bool trigger) {
    is_trigger_ = trigger;
    Rebuild();
}

void Collider2D::set_offset(const Vector2& offset) {
    physics_detail::RequireFinite(offset, "Collider2D.offset");
    offset_ = offset;
    Rebuild();
}

void Collider2D::Awake() {
    // Runs for each collider that wakes, so the install call has to tolerate being repeated.
    Physics2D::InstallInFrameLoop();
}

void Collider2D::OnEnable() {
    live_ = true;
    Attach();
}

void Collider2D::OnDisable() {
    // Cleared before detaching, so an Attach that follows builds nothing until the collider is
    // enabled again.
    live_ = false;
    Detach();
}

void Collider2D::OnDestroy() {
    live_ = false;
    Detach();
}

// Without a fixture the new value is merely stored, and the next Attach reads it.
void Collider2D::Rebuild() {
    if (fixture_ != nullptr) {
        Attach();
    }
}

Vector2 Collider2D::WorldScale() const {
    const Transform* placement = transform();
    if (placement == nullptr) {
        return {1.0f, 1.0f};
    }
    const Vector3 scale = placement->lossyScale();
    // Box2D shapes need positive extents, so a mirrored scale of (-2, 1) counts as (2, 1).
    return {std::fabs(scale.x), std::fabs(scale.y)};
}

void Collider2D::Attach() {
    // Taking down the old fixture first makes Attach usable for rebuilding and keeps a collider
    // from ever owning two.
    Detach();
    if (!live_) {
        return;
    }
    world_ = World2D::Shared();
    Rigidbody2D* rigidbody = GetComponent<Rigidbody2D>();
    b2Body* body = rigidbody != nullptr ? rigidbody->body_ : nullptr;
    const Transform* placement = transform();
    // Also taken when a Rigidbody2D exists but has no body yet; the collider then stands on its
    // own static body.
    if (body == nullptr) {
        b2BodyDef def;
        def.type = b2_staticBody;
        if (placement != nullptr) {
            // Remembered so that PrepareStep can tell whether the transform has moved since.
            own_position_ = placement->position();
            own_rotation_ = placement->rotation();
            def.position.Set(own_position_.x, own_position_.y);
            def.angle = own_rotation_.eulerAngles().z * Mathf::Deg2Rad;
        }
        own_body_ = world_->CreateBody(def);
        body = own_body_;
        rigidbody = nullptr;
    }
    // Box2D bodies have no scale, so it is baked into the shape and recorded here for PrepareStep
    // to compare. With scale (2, 3), an offset of (1, 1) puts the centre at (2, 3).
    built_scale_ = WorldScale();
    const Shape outline = shape();
    const b2Vec2 center(offset_.x * built_scale_.x, offset_.y * built_scale_.y);
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (outline.circle) {
        circle.m_p = center;
        // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2, 3)
        // gives 1.5.
        circle.m_radius =
            std::max(outline.radius * std::max(built_scale_.x, built_scale_.y), kMinExtent);
        def.shape = &circle;
    } else {
        // SetAsBox takes half extents: size (1, 1) at scale (2, 3) passes 1 and 1.5.
        box.SetAsBox(std::max(outline.size.x * built_scale_.x * 0.5f, kMinExtent),
                     std::max(outline.size.y * built_scale_.y * 0.5f, kMinExtent), center, 0.0f);
        def.shape = &box;
    }
    def.density = 0.0f;
    def.isSensor = is_trigger_;
    // Leads from a Box2D fixture back to its collider. CreateFixture clones the shape, so the
    // local box and circle may go out of scope.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    if (rigidbody != nullptr) {
        attached_ = rigidbody;
        rigidbody->ChangeShapes([&] { fixture_ = body->CreateFixture(&def); });
    } else {
        fixture_ = body->CreateFixture(&def);
    }
    world_->Add(this);
}

void Collider2D::Detach() {
    if (fixture_ == nullptr && own_body_ == nullptr) {
        return;
    }
    // Reached only with a fixture or an own body, both of which Attach creates after setting
    // world_.
    world_->Remove(this);
    b2Fixture* fixture = fixture_;
    // The members are cleared before Box2D destroys anything, because destroying a touching
    // fixture can send an end-of-contact notice, and code running from it must not find the dying
    // fixture here.
    fixture_ = nullptr;
    if (own_body_ != nullptr) {
        b2Body* body = own_body_;
        own_body_ = nullptr;
        // Destroying the body destroys its fixture too, so there is no separate DestroyFixture
        // call.
        world_->DestroyBody(body);
        return;
    }
    Rigidbody2D* rigidbody = attached_;
    attached_ = nullptr;
    // If the rigid body has already lost its Box2D body, the fixture went with it and there is
    // nothing left to destroy.
    if (rigidbody != nullptr && rigidbody->body_ != nullptr) {
        rigidbody->ChangeShapes([&] { rigidbody->body_->DestroyFixture(fixture); });
    }
}

// Drops the pointers without destroying the fixture, for when the body that holds it is being
// destroyed. A later Detach then finds nothing to do, unless the collider has its own body.
void Collider2D::ForgetFixture() {
    if (world_ != nullptr) {
        world_->Remove(this);
    }
    fixture_ = nullptr;
    attached_ = nullptr;
}

bool Collider2D::OverlapPoint(const Vector2& point) {
    // Box2D's polygon test finds no separating edge for NaN and would say inside.
    if (fixture_ == nullptr || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        return false;
    }
    // Inside a step (a contact notice) the world cannot change; the shape is where the step put it.
    if (world_ && !world_->world().IsLocked()) {
        // Brings the fixture up to date first, so a transform moved since the last step is already
        // counted.
        PrepareStep();
    }
    // Checked again because PrepareStep may have replaced the fixture.
    return fixture_ != nullptr && fixture_->TestPoint(b2Vec2(point.x, point.y));
}

void Collider2D::PrepareStep() {
    if (fixture_ == nullptr) {
        return;
    }
    const Vector2 scale = WorldScale();
    if (scale.x != built_scale_.x || scale.y != built_scale_.y) {
        // A scale change needs a new shape. Attach also reads the current position and rotation,
        // so nothing remains to be done.
        Attach();
        return;
    }
    const Transform* placement = transform();
    // On a rigid body the collider owns no body to move, so only the scale matters here.
    if (own_body_ == nullptr || placement == nullptr) {
        return;
    }
    const Vector3 p = placement->position();
    const Quaternion q = placement->rotation();
    if (SameBits(p, own_position_) && SameBits(q, own_rotation_)) {
        return;
    }
    own_position_ = p;
    own_rotation_ = q;
    // Only the rotation about z matters in 2D, turned from degrees into the radians Box2D expects:
    // 90 becomes about 1.571.
    own_body_->SetTransform(b2Vec2(p.x, p.y), q.eulerAngles().z * Mathf::Deg2Rad);
}

void Collider2D::LoadCommonFields(const nlohmann::json& fields) {
    using namespace physics_detail;
    const std::string component = typeName();
    if (auto v = ReadBool(fields, component, "isTrigger")) {
        // On an attached collider each setter rebuilds the fixture, so loading several fields
        // rebuilds it several times.
        set_isTrigger(*v);
    }
    if (auto v = ReadVector2(fields, component, "offset")) {
        set_offset(*v);
    }
}

void Collider2D::SaveCommonFields(nlohmann::json& fields) const {
    fields["isTrigger"] = is_trigger_;
    fields["offset"] = physics_detail::Json(offset_);
}

// --- shapes ---------------------------------------------------------------------------------

void BoxCollider2D::set_size(const Vector2& size) {
    physics_detail::RequireNotNegative(size.x, "BoxCollider2D.size");
    physics_detail::RequireNotNegative(size.y, "BoxCollider2D.size");
    size_ = size;
    Rebuild();
}

// Gives the local, unscaled size; Attach applies the world scale, the halving and the minimum
// extent.
Collider2D::Shape BoxCollider2D::shape() const {
    Shape outline;
    outline.size = size_;
    return outline;
}

void BoxCollider2D::LoadFields(const nlohmann::json& fields) {
    if (!physics_detail::FieldsPresent(fields, "BoxCollider2D")) {
        return;
    }
    LoadCommonFields(fields);
    if (auto v = physics_detail::ReadVector2(fields, "BoxCollider2D", "size")) {
        set_size(*v);
    }
}

nlohmann::json BoxCollider2D::SaveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    SaveCommonFields(fields);
    fields["size"] = physics_detail::Json(size_);
    return fields;
}

void CircleCollider2D::set_radius(float radius) {
    physics_detail::RequireNotNegative(radius, "CircleCollider2D.radius");
    radius_ = radius;
    // Comes after the assignment, because Attach reads the radius back through shape().
    Rebuild();
}

Collider2D::Shape CircleCollider2D::shape() const {
    Shape outline;
    // Selects the circle branch in Attach, which then reads radius and ignores size.
    outline.circle = true;
    outline.radius = radius_;
    return outline;
}

void CircleCollider2D::LoadFields(const nlohmann::json& fields) {
    if (!physics_detail::FieldsPresent(fields, "CircleCollider2D")) {
        return;
    }
    LoadCommonFields(fields);
    if (auto v = physics_detail::ReadFloat(fields, "CircleCollider2D", "radius")) {
        set_radius(*v);
    }
}

nlohmann::json CircleCollider2D::SaveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    SaveCommonFields(fields);
    fields["radius"] = radius_;
    return fields;
}

}  // namespace engine

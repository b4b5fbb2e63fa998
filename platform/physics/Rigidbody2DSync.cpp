// A body and its transform around a step. Before the step a transform moved by someone else
// moves the body; after it a body that moved writes its pose to the transform. Poses are
// compared bit for bit against the last synchronisation, and a transform that already shows the
// body's pose (as after a restore of both) is taken as it is, so the body keeps its exact values.
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World2D.h"

namespace engine {
namespace {

// Degrees within which a transform's angle counts as the body's own.
constexpr float kAngleSlack = 1e-3f;

bool Same(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool Same(const Vector3& a, const Vector3& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

bool Same(const Quaternion& a, const Quaternion& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}

bool NoTilt(float degrees) {
    return std::fabs(Mathf::DeltaAngle(0.0f, degrees)) < kAngleSlack;
}

}  // namespace

void Rigidbody2D::RememberPose() {
    const Transform* placement = transform();
    if (placement == nullptr || body_ == nullptr) {
        synced_ = false;
        return;
    }
    synced_position_ = placement->position();
    synced_rotation_ = placement->rotation();
    synced_body_x_ = body_->GetPosition().x;
    synced_body_y_ = body_->GetPosition().y;
    synced_body_angle_ = body_->GetAngle();
    synced_ = true;
}

void Rigidbody2D::PullFromTransform() {
    const Transform* placement = transform();
    if (placement == nullptr || body_ == nullptr) {
        return;
    }
    const Vector3 p = placement->position();
    const Quaternion q = placement->rotation();
    if (synced_ && Same(p, synced_position_) && Same(q, synced_rotation_)) {
        return;
    }
    const Vector2 place(p.x, p.y);
    if (!(place == position())) {
        set_position(place);
    }
    const float current = rotation();
    const float turn = Mathf::DeltaAngle(current, q.eulerAngles().z);
    if (std::fabs(turn) > kAngleSlack) {
        set_rotation(current + turn);
    }
    RememberPose();
}

void Rigidbody2D::PushToTransform() {
    Transform* placement = transform();
    if (placement == nullptr || body_ == nullptr) {
        return;
    }
    const b2Vec2 p = body_->GetPosition();
    const bool moved = !synced_ || !Same(p.x, synced_body_x_) || !Same(p.y, synced_body_y_);
    const bool turned = !synced_ || !Same(body_->GetAngle(), synced_body_angle_);
    if (moved) {
        placement->set_position({p.x, p.y, placement->position().z});
    }
    if (turned) {
        // A transform tilted about x or y (a flipped sprite) keeps its tilt.
        const Vector3 euler = placement->eulerAngles();
        const float degrees = rotation();
        placement->set_rotation(NoTilt(euler.x) && NoTilt(euler.y)
                                    ? Quaternion::Euler(0.0f, 0.0f, degrees)
                                    : Quaternion::Euler(euler.x, euler.y, degrees));
    }
    if (moved || turned) {
        RememberPose();
    }
}

void Rigidbody2D::HoldFrozenAxes() {
    if (body_ == nullptr || body_type_ == RigidbodyType2D::Static) {
        return;
    }
    const bool x = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX);
    const bool y = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY);
    if (!x && !y) {
        return;
    }
    held_x_ = body_->GetPosition().x;
    held_y_ = body_->GetPosition().y;
    // Gravity on a frozen axis is cancelled for the step, so it neither builds up speed there
    // nor eats into Box2D's per-step travel limit along the free axis.
    if (body_type_ == RigidbodyType2D::Dynamic) {
        const b2Vec2 pull = world_->world().GetGravity();
        const float scale = -gravity_scale_ * body_->GetMass();
        body_->ApplyForceToCenter(b2Vec2(x ? pull.x * scale : 0.0f, y ? pull.y * scale : 0.0f),
                                  false);
    }
    b2Vec2 v = body_->GetLinearVelocity();
    if (x) {
        v.x = 0.0f;
    }
    if (y) {
        v.y = 0.0f;
    }
    if (!(v == body_->GetLinearVelocity())) {
        body_->SetLinearVelocity(v);
    }
}

void Rigidbody2D::RestoreFrozenAxes() {
    if (body_ == nullptr || body_type_ == RigidbodyType2D::Static) {
        return;
    }
    const bool x = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX);
    const bool y = HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY);
    if (!x && !y) {
        return;
    }
    b2Vec2 p = body_->GetPosition();
    b2Vec2 v = body_->GetLinearVelocity();
    if (x) {
        p.x = held_x_;
        v.x = 0.0f;
    }
    if (y) {
        p.y = held_y_;
        v.y = 0.0f;
    }
    if (!(p == body_->GetPosition())) {
        body_->SetTransform(p, body_->GetAngle());
    }
    if (!(v == body_->GetLinearVelocity())) {
        body_->SetLinearVelocity(v);
    }
}

}  // namespace engine

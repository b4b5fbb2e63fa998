// The record of one contact between two 2D colliders, as the object on one side sees it:
// `collider` and `rigidbody` are the other side's, `otherCollider` and `otherRigidbody` its own.
// Exit records carry no contact points.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

struct ContactPoint2D {
    Vector2 point;       // world position
    Vector2 normal;      // unit; points from the other collider towards this side
    float separation{};  // negative when the shapes overlap
};

class Collision2D {
public:
    Handle<Collider2D> collider;         // the other side's collider
    Handle<Collider2D> otherCollider;    // this side's collider
    Handle<Rigidbody2D> rigidbody;       // the other side's body; empty for a bare collider
    Handle<Rigidbody2D> otherRigidbody;  // this side's body; empty for a bare collider
    // The other side's velocity minus this side's, when the contact was found.
    Vector2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // The other side's object and transform; null once it is gone.
    SceneObject* sceneObject() const;
    Transform* transform() const;
};

}  // namespace engine

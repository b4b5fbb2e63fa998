// A plain record of a 2D body's state, written and read back field by field by Physics2DItem's
// property copy. The field names are the body properties they hold.
#pragma once

#include "platform/core/Vector2.h"
#include "platform/physics/Rigidbody2DTypes.h"

class VirtualRigidbody2D {
public:
    float rotation = 0.0f;  // degrees
    engine::Vector2 velocity;
    float angularVelocity = 0.0f;
    float mass = 0.0f;
    engine::Vector2 centerOfMass;  // local
    float inertia = 0.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    float gravityScale = 0.0f;
    engine::RigidbodyType2D bodyType = engine::RigidbodyType2D::Dynamic;
    bool useFullKinematicContacts = false;
    bool isKinematic = false;
    bool freezeRotation = false;
    engine::RigidbodyConstraints2D constraints = engine::RigidbodyConstraints2D::None;
    bool simulated = false;
    engine::RigidbodyInterpolation2D interpolation = engine::RigidbodyInterpolation2D::None;
    engine::Vector2 position;
};

// The 3D shapes and bodies that scenes and scripts may name but that the raycast stand-in does
// not simulate: they never answer a raycast (the shape is unknown) and carry only their identity.
#pragma once

#include <optional>

#include "platform/physics/Collider.h"

namespace engine {

class ShapelessCollider : public Collider {
protected:
    std::optional<float> IntersectLocal(const Vector3&, const Vector3&, Vector3&,
                                        Surface&) const override {
        return std::nullopt;
    }
};

class MeshCollider : public ShapelessCollider {};
class CapsuleCollider : public ShapelessCollider {};
class CharacterController : public ShapelessCollider {};

// A 3D body; there is no 3D simulation, so it moves nothing.
class Rigidbody : public Component {};

}  // namespace engine

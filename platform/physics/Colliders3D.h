// The 3D shapes and bodies beside the box and the sphere: the mesh collider, and those that
// scenes and scripts may name but that the raycast stand-in does not simulate: they never
// answer a raycast (the shape is unknown) and carry only their identity.
#pragma once

#include <optional>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace engine {

class ShapelessCollider : public Collider {
protected:
    std::optional<float> IntersectLocal(const Vector3&, const Vector3&, Vector3&,
                                        Surface&) const override {
        return std::nullopt;
    }
};

// A mesh's triangles as a shape: the nearest triangle hit from either side, with the hit's
// texture coordinate and triangle number. Without a mesh it answers nothing.
class MeshCollider : public Collider {
public:
    static constexpr const char* kTypeName = "MeshCollider";

    // The object's mesh filter's mesh when none is set at wake.
    Mesh* sharedMesh() const { return shared_mesh_.get(); }
    void set_sharedMesh(Handle<Mesh> mesh) { shared_mesh_ = std::move(mesh); }

    void Awake() override;

protected:
    std::optional<float> IntersectLocal(const Vector3& origin, const Vector3& direction,
                                        Vector3& normal, Surface& surface) const override;

private:
    Handle<Mesh> shared_mesh_;
};
class CapsuleCollider : public ShapelessCollider {};
class CharacterController : public ShapelessCollider {};

// A 3D body; there is no 3D simulation, so it moves nothing.
class Rigidbody : public Component {};

}  // namespace engine

/*
 * Answers raycasts against a mesh's triangles, taking the mesh from the object's MeshFilter if
 * none was set before Awake.
 */
#include "platform/physics/Colliders3D.h"

#include "platform/physics/TriangleRaycast.h"
#include "platform/render/MeshFilter.h"

namespace engine {

void MeshCollider::Awake() {
    if (!shared_mesh_) {
        if (const auto* filter = GetComponent<MeshFilter>()) {
            shared_mesh_ = HandleOf(filter->mesh());
        }
    }
}

std::optional<float> MeshCollider::IntersectLocal(const Vector3& origin, const Vector3& direction,
                                                  Vector3& normal, Surface& surface) const {
    const Mesh* mesh = sharedMesh();
    if (mesh == nullptr) {
        return std::nullopt;
    }
    const auto hit =
        RaycastTriangles(origin, direction, mesh->vertices(), mesh->triangles(), mesh->GetUVs(0));
    if (!hit) {
        return std::nullopt;
    }
    // The outputs are written only on a hit, so a miss leaves the caller's normal and surface as
    // they were.
    normal = hit->normal;
    surface.textureCoord = hit->textureCoord;
    surface.triangleIndex = hit->triangleIndex;
    return hit->distance;
}

}  // namespace engine

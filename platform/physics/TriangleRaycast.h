// The nearest hit of a ray on a triangle list, as a mesh collider answers a raycast: both faces
// count, triangles whose indices leave the vertex list are skipped, and the hit carries the
// triangle's number and its texture coordinates blended by the barycentric weights.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace engine {

struct TriangleHit {
    float distance;        // parameter along the ray (the world distance for a unit direction)
    Vector3 normal;        // the face normal, turned towards the ray's origin, unit length
    Vector2 textureCoord;  // (0, 0) when the list has no texture coordinate per vertex
    int triangleIndex;     // the triangle's number: its first index's position / 3
};

// Hits at or after the origin only; a ray that starts on a triangle does not hit it.
std::optional<TriangleHit> RaycastTriangles(const Vector3& origin, const Vector3& direction,
                                            std::span<const Vector3> vertices,
                                            std::span<const int32_t> triangles,
                                            std::span<const Vector4> uvs);

}  // namespace engine

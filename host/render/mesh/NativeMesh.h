// NativeMesh: copies of an engine mesh's vertex attributes and its indices (16-bit) in native
// arrays, so job kernels can read them; with the triangle records of the clustering kernels. A
// plain value record: copies share the arrays and exactly one copy, the owner's, is disposed.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/render/mesh/JobMesh.h"
#include "host/render/mesh/VertexAttributeFlags.h"
#include "platform/core/Color32.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/NativeArray.h"
#include "platform/render/MeshLayout.h"

namespace engine {
class Mesh;
}

namespace KVRS::Rendering {

struct NativeMesh {
    engine::NativeArray<glm::vec3> vertices;      // Position
    engine::NativeArray<uint16_t> indices;        // every sub-mesh, base vertex applied
    engine::NativeArray<glm::vec2> uvs0;          // TexCoord0
    engine::NativeArray<engine::Color32> colors;  // Color
    engine::NativeArray<glm::vec2> uvs1;          // TexCoord1
    engine::NativeArray<glm::vec3> normals;       // Normal
    engine::NativeArray<glm::vec4> tangents;      // Tangent
    engine::NativeArray<engine::SubMeshDescriptor> subMeshIndexOffset;

    NativeMesh() = default;
    // Copies the flagged attributes (N elements each), the sub-mesh descriptors and the indices
    // of every sub-mesh with its base vertex applied, at its index start, from a read-only
    // snapshot. Flags None log kFlagsNone; an index plus base vertex outside 0 .. 65535 logs
    // kIndexTooLarge naming the mesh; either way every array stays uncreated. `indices` is as
    // long as the furthest sub-mesh end. Raises NullReferenceError for a missing mesh.
    NativeMesh(const engine::Mesh* mesh, engine::Allocator allocator, VertexAttributeFlags flags);

    bool IsCreated() const { return vertices.IsCreated(); }
    // True when every bit of target is set in flags.
    static bool HasAttribute(VertexAttributeFlags flags, VertexAttributeFlags target) {
        return (flags & target) == target;
    }
    // Disposes every created array and leaves the others alone.
    void Dispose();

    // (number of indices) div 3 triangles, memory cleared.
    engine::NativeArray<JobMeshTriangle> CreateTriangles(engine::Allocator allocator) const;
    // Triangle t = the points of indices 3t, 3t + 1, 3t + 2; nothing with fewer than 3 indices.
    // Raises InvalidOperationError when vertices or uvs0 is missing, ArgumentError for a
    // triangles array shorter than the count or an index not below the vertex count (the
    // shortest array read); nothing is written then.
    void GetTriangles(engine::NativeArray<JobMeshTriangle> triangles) const;
    // The point of vertex i from all five arrays; InvalidOperationError when one is missing,
    // ArgumentError for an index outside them.
    JobMeshPoint GetMeshPoint(int32_t index) const;
};

}  // namespace KVRS::Rendering

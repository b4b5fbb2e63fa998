// The terrain collider's vertex and index store and its two jobs. The collider is a grid of unit
// quads inside a disk: TerrainGenerateCollider adds the quads (one job index each) with shared
// corners, TerrainUpdateCollider lifts each vertex to the terrain height of the packed texture,
// and SetToMesh copies the used part into an engine mesh.
//
// Grid: with d = distance and g = distance2AddOne, index i is the quad with lower corner
// (a, b) = (i / g - d, i mod g - d); vertices are (a, height, b, 1) relative to the collider's
// origin. The counters advance by atomic adds and a grid point gets its vertex id in one atomic
// step of the map (GetOrAdd), so several workers may generate at once. Nothing resets the map or
// the counters: the owner clears them before each generation pass.
//
// Capacities: an id or index slot beyond `vertices` or `indices` is not written (the counters
// still count), a full map raises InvalidOperationError from the job, and SetToMesh refuses
// counts above the capacities, so no write leaves the arrays and no torn mesh is uploaded.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/render/NativeTexture.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeParallelHashMap.h"
#include "platform/render/MeshLayout.h"

namespace engine {
class Mesh;
}

namespace KVRS::Rendering {

struct TerrainNativeCollider {
    engine::NativeParallelHashMap<glm::ivec2, int32_t> vertexMap;  // grid point -> vertex id
    engine::NativeArray<glm::vec4> vertices;                       // (x, height, z, 1)
    engine::NativeArray<int32_t> indices;                          // three per triangle
    engine::NativeArray<int32_t> indexCount;                       // one value: indices in use
    engine::NativeArray<int32_t> vertexCount;                      // one value: vertices in use

    // The mesh's vertex layout: position, 32-bit float x 4, stream 0.
    static const std::array<engine::VertexAttributeDescriptor, 1> s_MeshLayout;

    TerrainNativeCollider() = default;
    // Nothing is allocated when either capacity is 0 or less; otherwise every container is
    // persistent and zero-filled, the map with room for maxVertexCount entries.
    TerrainNativeCollider(int32_t maxVertexCount, int32_t maxIndexCount);

    bool IsCreated() const { return vertices.IsCreated(); }
    // Copies vertices 0 .. n - 1 and indices 0 .. m - 1 (the counters) into the mesh: a vertex
    // buffer of s_MeshLayout, a 32-bit index buffer, one triangle sub-mesh, the bounds not
    // recomputed, uploaded with the CPU copy kept readable. Raises NullReferenceError for a
    // missing mesh, InvalidOperationError for an uncreated collider or counters above the
    // capacities (nothing is written to the mesh then).
    void SetToMesh(engine::Mesh* mesh) const;
    void Dispose();
};

// One job index per quad of the grid; indices from the length of nativeCollider.vertices on do
// nothing. Raises ArgumentError for distance2AddOne 0 (the index is divided by it).
struct TerrainGenerateCollider {
    TerrainNativeCollider nativeCollider;
    glm::vec2 offset{0.0f};  // the disk's center in grid units
    int32_t distance = 0;
    int32_t distance2AddOne = 0;
    float distanceSquared = 0.0f;  // the disk's squared radius; the test is strict

    void Execute(int32_t index) const;
    // The vertex id of grid point p, creating the vertex on first use.
    void RegisterVertexID(const glm::ivec2& p, int32_t& vid) const;
};

// One job index per vertex: sets its height from the texture's r + g / 255 (point-sampled at
// the clamped terrain coordinates; a NaN coordinate samples as 1).
struct TerrainUpdateCollider {
    NativeTexture packTexture;
    engine::NativeArray<glm::vec4> vertices;
    glm::vec2 posInt{0.0f};  // world x and z of the collider's origin
    glm::vec3 terrainPos{0.0f};
    glm::vec3 terrainSize{0.0f};

    void Execute(int32_t index) const;
};

}  // namespace KVRS::Rendering

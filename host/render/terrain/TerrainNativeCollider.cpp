// The terrain collider's store and its generation and height jobs.
#include "host/render/terrain/TerrainNativeCollider.h"

#include <cmath>
#include <span>
#include <string>

#include "host/render/UnsafeExtensions.h"
#include "host/render/terrain/TerrainTexts.h"
#include "platform/core/Errors.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/TextFormat.h"
#include "platform/render/Mesh.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::MemoryOptions;

// Grid arithmetic wraps like the pipeline's integers instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b) {
    // Unsigned addition is modulo 2^32, where signed overflow would be undefined: 2147483647 + 1
    // comes out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// NaN is tested first because it fails both comparisons below and would come back as NaN. A
// terrain size of 0 can produce one, as 0 / 0.
float Saturate(float v) {
    if (std::isnan(v)) {
        return 1.0f;
    }
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

// Four floats per position match glm::vec4, so SetToMesh can pass the vertex array without
// repacking it.
const std::array<engine::VertexAttributeDescriptor, 1> TerrainNativeCollider::s_MeshLayout = {
    engine::VertexAttributeDescriptor{engine::VertexAttribute::Position,
                                      engine::VertexAttributeFormat::Float32, 4, 0}};

TerrainNativeCollider::TerrainNativeCollider(int32_t maxVertexCount, int32_t maxIndexCount) {
    // Returning here leaves all five containers uncreated, so IsCreated stays false and SetToMesh
    // raises instead of reading them.
    if (maxVertexCount <= 0 || maxIndexCount <= 0) {
        return;
    }
    vertexMap =
        engine::NativeParallelHashMap<glm::ivec2, int32_t>(maxVertexCount, Allocator::Persistent);
    vertices = engine::NativeArray<glm::vec4>(maxVertexCount, Allocator::Persistent,
                                              MemoryOptions::ClearMemory);
    indices = engine::NativeArray<int32_t>(maxIndexCount, Allocator::Persistent,
                                           MemoryOptions::ClearMemory);
    // The counters live in one-element arrays so that the const job methods can advance them
    // atomically through a pointer.
    indexCount = engine::NativeArray<int32_t>(1, Allocator::Persistent, MemoryOptions::ClearMemory);
    vertexCount =
        engine::NativeArray<int32_t>(1, Allocator::Persistent, MemoryOptions::ClearMemory);
}

void TerrainNativeCollider::SetToMesh(engine::Mesh* mesh) const {
    if (!engine::Object::IsAlive(mesh)) {
        throw engine::NullReferenceError();
    }
    if (!IsCreated() || !indexCount.IsCreated() || !vertexCount.IsCreated()) {
        throw engine::InvalidOperationError(terrain_texts::kColliderNotCreated);
    }
    const int32_t n = vertexCount[0];
    const int32_t m = indexCount[0];
    // The jobs also count what they could not store, so a counter can pass its array. With room
    // for 6 indices, two quads count 12 and are refused here, before a span of that length is
    // formed.
    if (n < 0 || m < 0 || n > vertices.Length() || m > indices.Length()) {
        throw engine::InvalidOperationError(engine::FillPlaceholders(
            terrain_texts::kColliderOverCapacity,
            {std::to_string(n), std::to_string(m), std::to_string(vertices.Length()),
             std::to_string(indices.Length())}));
    }
    const int32_t* slots = indices.GetUnsafeReadOnlyPtr();
    // All used slots are checked before the first mesh call, so a bad one leaves the mesh as it
    // was. With n = 4 the valid ids are 0 to 3.
    for (int32_t k = 0; k < m; ++k) {
        if (slots[k] < 0 || slots[k] >= n) {
            throw engine::InvalidOperationError(engine::FillPlaceholders(
                terrain_texts::kColliderBadIndex,
                {std::to_string(k), std::to_string(slots[k]), std::to_string(n)}));
        }
    }
    const auto flags = engine::MeshUpdateFlags::DontRecalculateBounds;
    mesh->SetVertexBufferParams(n, s_MeshLayout);
    mesh->SetVertexBufferData(
        std::span<const glm::vec4>(vertices.GetUnsafeReadOnlyPtr(), static_cast<size_t>(n)), 0, 0,
        n, 0, flags);
    mesh->SetIndexBufferParams(m, engine::IndexFormat::UInt32);
    mesh->SetIndexBufferData(
        std::span<const int32_t>(indices.GetUnsafeReadOnlyPtr(), static_cast<size_t>(m)), 0, 0, m,
        flags);
    mesh->set_subMeshCount(1);
    mesh->SetSubMesh(0, engine::SubMeshDescriptor(0, m, engine::MeshTopology::Triangles), flags);
    mesh->UploadMeshData(false);
}

void TerrainNativeCollider::Dispose() {
    // Each container is tested by itself, so a default-constructed or zero-capacity collider can
    // be disposed too.
    if (vertexMap.IsCreated()) {
        vertexMap.Dispose();
    }
    if (vertices.IsCreated()) {
        vertices.Dispose();
    }
    if (indices.IsCreated()) {
        indices.Dispose();
    }
    if (indexCount.IsCreated()) {
        indexCount.Dispose();
    }
    if (vertexCount.IsCreated()) {
        vertexCount.Dispose();
    }
}

void TerrainGenerateCollider::Execute(int32_t index) const {
    if (index < 0 || index >= nativeCollider.vertices.Length()) {
        return;
    }
    if (distance2AddOne == 0) {
        throw engine::ArgumentError(engine::FillPlaceholders(terrain_texts::kZeroGridSize,
                                                             {std::string("distance2AddOne")}));
    }
    // The quotient gives the row and the remainder the column, both shifted to centre the grid.
    // With distance 2 and distance2AddOne 5, index 7 becomes (-1, 0) and index 12 becomes (0, 0).
    const int32_t a = WrapAdd(index / distance2AddOne, -distance);
    const int32_t b = WrapAdd(index % distance2AddOne, -distance);
    const float dx = static_cast<float>(a) - offset.x;
    const float dz = static_cast<float>(b) - offset.y;
    // The quad's lower corner decides, not its middle. With offset 0 and distanceSquared 4, (1, 1)
    // gives 2 and is kept, while (2, 0) gives 4 and is left out. The negated form also rejects
    // NaN.
    if (!(dx * dx + dz * dz < distanceSquared)) {
        return;
    }
    // The add returns the new total, so one step reserves six consecutive slots: the first quad
    // gets 6 and owns 0 to 5, the next gets 12 and owns 6 to 11. Triangles of parallel workers
    // therefore never interleave.
    const int32_t end = engine::AtomicAdd(nativeCollider.indexCount.GetUnsafePtr()[0], 6);
    int32_t c00 = 0;
    int32_t c10 = 0;
    int32_t c11 = 0;
    int32_t c01 = 0;
    RegisterVertexID({a, b}, c00);
    RegisterVertexID({WrapAdd(a, 1), b}, c10);
    RegisterVertexID({WrapAdd(a, 1), WrapAdd(b, 1)}, c11);
    RegisterVertexID({a, WrapAdd(b, 1)}, c01);
    // Two triangles share the diagonal c00 to c11 and run the same way round; changing the order
    // of one would flip its facing.
    const int32_t corners[6] = {c00, c10, c11, c00, c11, c01};
    int32_t* slots = nativeCollider.indices.GetUnsafePtr();
    const int32_t length = nativeCollider.indices.Length();
    for (int32_t k = 0; k < 6; ++k) {
        // The subtraction is done in 64 bits so that it cannot overflow. Slots are tested one by
        // one: with 9 slots, the second quad writes 6 to 8 and drops 9 to 11.
        const int64_t slot = int64_t{end} - 6 + k;
        if (slot >= 0 && slot < length) {
            slots[slot] = corners[k];
        }
    }
}

void TerrainGenerateCollider::RegisterVertexID(const glm::ivec2& p, int32_t& vid) const {
    const TerrainNativeCollider& collider = nativeCollider;
    vid = collider.vertexMap.AsParallelWriter().GetOrAdd(p, [&collider, &p] {
        // The increment returns the new count, so the first id is 0. An id past the array is still
        // returned and mapped, and the raised count then makes SetToMesh refuse the result.
        const int32_t id = engine::AtomicIncrement(collider.vertexCount.GetUnsafePtr()[0]) - 1;
        if (id >= 0 && id < collider.vertices.Length()) {
            collider.vertices.GetUnsafePtr()[id] =
                glm::vec4(static_cast<float>(p.x), 0.0f, static_cast<float>(p.y), 1.0f);
        }
        return id;
    });
}

void TerrainUpdateCollider::Execute(int32_t index) const {
    if (index < 0 || index >= vertices.Length()) {
        return;
    }
    glm::vec4& vertex = vertices.GetUnsafePtr()[index];
    const float x = vertex.x;
    const float z = vertex.z;
    // The vertex is moved to world space and measured from the terrain's corner: x 10, posInt.x
    // 100, terrainPos.x 60 and size 200 give 0.25. World z comes from posInt.y.
    const float u = Saturate((x + posInt.x - terrainPos.x) / terrainSize.x);
    const float w = Saturate((z + posInt.y - terrainPos.z) / terrainSize.z);
    const glm::vec4 texel = UnsafeExtensions::Sample(packTexture, glm::vec2(u, w));
    const float h = texel.r + texel.g * 0.003921569f;
    // x and z are written back unchanged, so the job can run again on the same vertices. With h
    // 0.5, terrainSize.y 100 and terrainPos.y 10 the height is 60.
    vertex = glm::vec4(x, terrainPos.y + h * terrainSize.y, z, 1.0f);
}

}  // namespace KVRS::Rendering

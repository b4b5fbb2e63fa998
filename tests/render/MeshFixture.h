// Small hand-made meshes for the mesh view, compressed stream and job mesh record tests.
#pragma once

#include <cstdint>
#include <random>

#include "host/render/mesh/JobMesh.h"
#include "host/render/mesh/NativeMesh.h"

namespace rendertest {

using KVRS::Rendering::JobMeshPoint;
using KVRS::Rendering::JobMeshTriangle;
using KVRS::Rendering::NativeMesh;
using KVRS::Rendering::VertexAttributeFlags;

// Only the position is filled in; whatever else a JobMeshPoint holds stays as default
// initialisation leaves it, so a test that depends on more has to set it.
inline JobMeshPoint Point(const glm::vec3& v) {
    JobMeshPoint p;
    p.vertex = v;
    return p;
}

inline JobMeshTriangle Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return {Point(a), Point(b), Point(c)};
}

// The caller owns the returned block and must Dispose it, either directly or through the mesh it
// is stored in.
template <class T>
engine::NativeArray<T> Array(int32_t length) {
    return engine::NativeArray<T>(length, engine::Allocator::TempJob);
}

// Four vertices of a unit quad with distinct attributes, the arrays present by flag, and
// `indexCount` indices from the pattern 0 1 2 2 3 0 1 3 ...
inline NativeMesh QuadMesh(VertexAttributeFlags flags, int32_t indexCount) {
    using KVRS::Rendering::NativeMesh;
    NativeMesh m;
    const int32_t n = 4;
    const auto has = [flags](VertexAttributeFlags f) { return NativeMesh::HasAttribute(flags, f); };
    if (has(VertexAttributeFlags::Position))
        m.vertices = Array<glm::vec3>(n);
    if (has(VertexAttributeFlags::TexCoord0))
        m.uvs0 = Array<glm::vec2>(n);
    if (has(VertexAttributeFlags::TexCoord1))
        m.uvs1 = Array<glm::vec2>(n);
    if (has(VertexAttributeFlags::Normal))
        m.normals = Array<glm::vec3>(n);
    if (has(VertexAttributeFlags::Tangent))
        m.tangents = Array<glm::vec4>(n);
    for (int32_t i = 0; i < n; ++i) {
        // The divisors are powers of two, so the values are exact in float and tests can compare
        // with ==. Vertex 3 gets position (3, 6, 9), uv0 (0.75, 0.25) and uv1 (0.375, 0.625).
        const float f = static_cast<float>(i);
        // An array whose flag is absent was never allocated, so each write is guarded by
        // IsCreated.
        if (m.vertices.IsCreated())
            m.vertices[i] = {f, f * 2, f * 3};
        if (m.uvs0.IsCreated())
            m.uvs0[i] = {f / 4, 1 - f / 4};
        if (m.uvs1.IsCreated())
            m.uvs1[i] = {f / 8, 1 - f / 8};
        if (m.normals.IsCreated())
            m.normals[i] = {0, 1, f};
        if (m.tangents.IsCreated())
            m.tangents[i] = {1, 0, f, -1};
    }
    const uint16_t pattern[] = {0, 1, 2, 2, 3, 0, 1, 3, 2, 0, 3, 1};
    m.indices = Array<uint16_t>(indexCount);
    // The pattern restarts after 12 entries: with indexCount 15, slots 12 to 14 repeat 0 1 2.
    // Every entry is below 4, so no count can produce an index past the quad.
    for (int32_t k = 0; k < indexCount; ++k) {
        m.indices[k] = pattern[k % 12];
    }
    return m;
}

// n random vertices with every array the compression reads; positions and uvs of both signs,
// normals and tangents of any length.
inline NativeMesh RandomMesh(std::mt19937& rng, int32_t n, float positionRange = 50.0f,
                             float uvRange = 4.0f) {
    // The indices are left uncreated, so this mesh suits only code that works per vertex.
    NativeMesh m;
    m.vertices = Array<glm::vec3>(n);
    m.uvs0 = Array<glm::vec2>(n);
    m.uvs1 = Array<glm::vec2>(n);
    m.normals = Array<glm::vec3>(n);
    m.tangents = Array<glm::vec4>(n);
    std::uniform_real_distribution<float> pos(-positionRange, positionRange);
    std::uniform_real_distribution<float> uv(-uvRange, uvRange);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int32_t i = 0; i < n; ++i) {
        // A braced list is evaluated left to right, so x, y and z take consecutive draws in that
        // order.
        m.vertices[i] = {pos(rng), pos(rng), pos(rng)};
        m.uvs0[i] = {uv(rng), uv(rng)};
        m.uvs1[i] = {uv(rng), uv(rng)};
        // Each component lies between -3 and 3, so a length can reach about 5.2 and is rarely 1.
        m.normals[i] = glm::vec3(unit(rng), unit(rng), unit(rng)) * 3.0f;
        // The w component is only ever -1 or 1, and a draw of exactly 0 gives 1.
        m.tangents[i] = {unit(rng), unit(rng), unit(rng), unit(rng) < 0 ? -1.0f : 1.0f};
    }
    return m;
}

}  // namespace rendertest

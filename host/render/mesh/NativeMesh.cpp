// NativeMesh: disposal and the triangle records.
#include "host/render/mesh/NativeMesh.h"

#include <algorithm>
#include <string>

#include "host/render/mesh/MeshTexts.h"
#include "platform/core/Errors.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {
namespace {

template <class T>
void DisposeIfCreated(engine::NativeArray<T>& array) {
    if (array.IsCreated()) {
        array.Dispose();
    }
}

template <class T>
void RequireCreated(const engine::NativeArray<T>& array, const char* name) {
    if (!array.IsCreated()) {
        throw engine::InvalidOperationError(
            engine::FillPlaceholders(mesh_texts::kArrayMissing, {std::string(name)}));
    }
}

void RequireVertex(int32_t index, int32_t count) {
    if (index < 0 || index >= count) {
        throw engine::ArgumentError(engine::FillPlaceholders(
            mesh_texts::kVertexIndexOutOfRange, {std::to_string(index), std::to_string(count)}));
    }
}

}  // namespace

void NativeMesh::Dispose() {
    DisposeIfCreated(vertices);
    DisposeIfCreated(indices);
    DisposeIfCreated(uvs0);
    DisposeIfCreated(colors);
    DisposeIfCreated(uvs1);
    DisposeIfCreated(normals);
    DisposeIfCreated(tangents);
    DisposeIfCreated(subMeshIndexOffset);
}

engine::NativeArray<JobMeshTriangle> NativeMesh::CreateTriangles(engine::Allocator allocator) const {
    return engine::NativeArray<JobMeshTriangle>(indices.Length() / 3, allocator,
                                                engine::MemoryOptions::ClearMemory);
}

void NativeMesh::GetTriangles(engine::NativeArray<JobMeshTriangle> triangles) const {
    const int32_t indexCount = indices.Length();
    if (indexCount < 3) {
        return;
    }
    RequireCreated(vertices, "vertices");
    RequireCreated(uvs0, "uvs0");
    const int32_t count = indexCount / 3;
    if (triangles.Length() < count) {
        throw engine::ArgumentError(engine::FillPlaceholders(
            mesh_texts::kTrianglesTooShort,
            {std::to_string(triangles.Length()), std::to_string(count)}));
    }
    const bool hasUv1 = uvs1.Length() > 0;
    const bool hasNormals = normals.Length() > 0;
    const bool hasTangents = tangents.Length() > 0;
    // Every array read must hold the vertex: check all indices before writing anything.
    int32_t vertexCount = std::min(vertices.Length(), uvs0.Length());
    if (hasUv1) vertexCount = std::min(vertexCount, uvs1.Length());
    if (hasNormals) vertexCount = std::min(vertexCount, normals.Length());
    if (hasTangents) vertexCount = std::min(vertexCount, tangents.Length());
    const uint16_t* index = indices.GetUnsafeReadOnlyPtr();
    for (int32_t k = 0; k < count * 3; ++k) {
        RequireVertex(index[k], vertexCount);
    }
    const glm::vec3* position = vertices.GetUnsafeReadOnlyPtr();
    const glm::vec2* uv0 = uvs0.GetUnsafeReadOnlyPtr();
    const glm::vec2* uv1 = hasUv1 ? uvs1.GetUnsafeReadOnlyPtr() : uv0;
    JobMeshTriangle* out = triangles.GetUnsafePtr();
    for (int32_t t = 0; t < count; ++t) {
        JobMeshTriangle& triangle = out[t];
        for (int32_t corner = 0; corner < 3; ++corner) {
            const int32_t i = index[3 * t + corner];
            JobMeshPoint& point = triangle[corner];
            point.vertex = position[i];
            point.uv0 = uv0[i];
            point.uv1 = uv1[i];
            point.normal = hasNormals ? normals.GetUnsafeReadOnlyPtr()[i] : glm::vec3(0.0f);
            point.tangent = hasTangents ? tangents.GetUnsafeReadOnlyPtr()[i] : glm::vec4(0.0f);
        }
    }
}

JobMeshPoint NativeMesh::GetMeshPoint(int32_t index) const {
    RequireCreated(vertices, "vertices");
    RequireCreated(uvs0, "uvs0");
    RequireCreated(uvs1, "uvs1");
    RequireCreated(normals, "normals");
    RequireCreated(tangents, "tangents");
    const int32_t count = std::min({vertices.Length(), uvs0.Length(), uvs1.Length(),
                                    normals.Length(), tangents.Length()});
    RequireVertex(index, count);
    JobMeshPoint point;
    point.vertex = vertices.GetUnsafeReadOnlyPtr()[index];
    point.uv0 = uvs0.GetUnsafeReadOnlyPtr()[index];
    point.uv1 = uvs1.GetUnsafeReadOnlyPtr()[index];
    point.normal = normals.GetUnsafeReadOnlyPtr()[index];
    point.tangent = tangents.GetUnsafeReadOnlyPtr()[index];
    return point;
}

}  // namespace KVRS::Rendering

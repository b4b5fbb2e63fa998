// NativeMesh: disposal and the triangle records.
#include "host/render/mesh/NativeMesh.h"

#include <algorithm>
#include <span>
#include <string>

#include "host/render/mesh/MeshTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/jobs/TextFormat.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"

namespace KVRS::Rendering {
namespace {

// Testing each array by itself lets Dispose() run on a partly built mesh, where only some of the
// arrays were allocated before a failure or selected by the flags.
template <class T>
void DisposeIfCreated(engine::NativeArray<T>& array) {
    if (array.IsCreated()) {
        array.Dispose();
    }
}

// Readers call this before they touch an array's pointer, so an attribute left out by the
// constructor's flags surfaces as an error naming that array.
template <class T>
void RequireCreated(const engine::NativeArray<T>& array, const char* name) {
    if (!array.IsCreated()) {
        throw engine::InvalidOperationError(
            engine::FillPlaceholders(mesh_texts::kArrayMissing, {std::string(name)}));
    }
}

// The valid range is 0 .. count - 1. With a count of 0 every index fails, which is how an empty
// attribute array is caught.
void RequireVertex(int32_t index, int32_t count) {
    if (index < 0 || index >= count) {
        throw engine::ArgumentError(engine::FillPlaceholders(
            mesh_texts::kVertexIndexOutOfRange, {std::to_string(index), std::to_string(count)}));
    }
}

glm::vec3 Vec3(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}

// An N-element cleared array of the attribute; the snapshot's first min(N, size) entries copied.
template <class T, class S, class Convert>
engine::NativeArray<T> CopyAttribute(std::span<const S> source, int32_t n,
                                     engine::Allocator allocator, Convert convert) {
    // Cleared memory matters when the snapshot holds fewer entries than the mesh has vertices:
    // with n = 100 and an empty source, the result is still 100 elements long, all zero. Every
    // copied attribute can therefore be indexed by any vertex below n.
    engine::NativeArray<T> array(n, allocator, engine::MemoryOptions::ClearMemory);
    const size_t count = std::min(source.size(), static_cast<size_t>(n));
    T* out = array.GetUnsafePtr();
    for (size_t i = 0; i < count; ++i) {
        out[i] = convert(source[i]);
    }
    return array;
}

// The first sub-mesh index whose value plus base vertex leaves 0 .. 65535, as (sub-mesh, value).
bool FindWideIndex(const engine::MeshData& data, int32_t& subMesh, int64_t& value) {
    // Runs before any array is allocated, so a rejected mesh has nothing to release. The two
    // output parameters are written only when the result is true.
    for (int32_t k = 0; k < data.subMeshCount(); ++k) {
        const int64_t base = data.GetSubMesh(k).baseVertex;
        for (const int32_t index : data.GetIndices(k)) {
            // The 64-bit base makes this a 64-bit sum, which cannot overflow. Index 65530 with
            // base vertex 5 gives 65535 and passes; with base vertex 6 it gives 65536 and is
            // reported.
            const int64_t v = index + base;
            if (v < 0 || v > 65535) {
                subMesh = k;
                value = v;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

NativeMesh::NativeMesh(const engine::Mesh* mesh, engine::Allocator allocator,
                       VertexAttributeFlags flags) {
    // Tested before the snapshot is taken, so this early return has nothing to dispose.
    if (flags == VertexAttributeFlags::None) {
        engine::Log::Error(mesh_texts::kFlagsNone);
        return;
    }
    // From here on each way out must dispose the snapshot: the early return for a wide index, the
    // catch block and the normal end.
    engine::MeshDataArray snapshot = engine::Mesh::AcquireReadOnlyMeshData(mesh);
    try {
        const engine::MeshData data = snapshot[0];
        const int32_t m = data.subMeshCount();
        const int32_t n = data.vertexCount();
        int32_t wideSubMesh = 0;
        int64_t wideValue = 0;
        if (FindWideIndex(data, wideSubMesh, wideValue)) {
            engine::Log::Error(engine::FillPlaceholders(
                mesh_texts::kIndexTooLarge,
                {data.name(), std::to_string(wideSubMesh), std::to_string(wideValue)}));
            snapshot.Dispose();
            return;
        }
        // The arrays are assigned straight to the members, not to locals, so that Dispose() in the
        // catch block can find whatever was allocated before a failure.
        subMeshIndexOffset = engine::NativeArray<engine::SubMeshDescriptor>(
            m, allocator, engine::MemoryOptions::ClearMemory);
        int32_t total = 0;
        for (int32_t k = 0; k < m; ++k) {
            const engine::SubMeshDescriptor d = data.GetSubMesh(k);
            subMeshIndexOffset[k] = d;
            // The length is the furthest end, not the sum of the counts, because sub-meshes may
            // leave gaps or share ranges. Ranges starting at 0 and 10 with 6 indices each give
            // max(6, 16) = 16; entries 6 .. 9 belong to no sub-mesh and stay 0 from the cleared
            // memory.
            total = std::max(total, d.indexStart + d.indexCount);
        }
        indices =
            engine::NativeArray<uint16_t>(total, allocator, engine::MemoryOptions::ClearMemory);
        for (int32_t k = 0; k < m; ++k) {
            // The stored descriptor keeps its original baseVertex although the indices written
            // here already include it, so a reader of both arrays must not add it a second time.
            const engine::SubMeshDescriptor d = subMeshIndexOffset[k];
            uint16_t* out = indices.GetUnsafePtr() + d.indexStart;
            for (const int32_t index : data.GetIndices(k)) {
                *out++ = static_cast<uint16_t>(index + d.baseVertex);  // checked above
            }
        }
        // UV channels arrive as four-component vectors; only x and y are kept.
        const auto xy = [](const engine::Vector4& v) { return glm::vec2(v.x, v.y); };
        if (HasAttribute(flags, VertexAttributeFlags::Position)) {
            vertices = CopyAttribute<glm::vec3>(data.vertices(), n, allocator, Vec3);
        }
        if (HasAttribute(flags, VertexAttributeFlags::TexCoord0)) {
            uvs0 = CopyAttribute<glm::vec2>(data.GetUVs(0), n, allocator, xy);
        }
        if (HasAttribute(flags, VertexAttributeFlags::Color)) {
            colors = CopyAttribute<engine::Color32>(data.colors32(), n, allocator,
                                                    [](const engine::Color32& c) { return c; });
        }
        if (HasAttribute(flags, VertexAttributeFlags::TexCoord1)) {
            uvs1 = CopyAttribute<glm::vec2>(data.GetUVs(1), n, allocator, xy);
        }
        if (HasAttribute(flags, VertexAttributeFlags::Normal)) {
            normals = CopyAttribute<glm::vec3>(data.normals(), n, allocator, Vec3);
        }
        if (HasAttribute(flags, VertexAttributeFlags::Tangent)) {
            tangents = CopyAttribute<glm::vec4>(
                data.tangents(), n, allocator,
                [](const engine::Vector4& v) { return glm::vec4(v.x, v.y, v.z, v.w); });
        }
    } catch (...) {
        // A constructor that throws gets no destructor call for its object, so the arrays made so
        // far are released here before the error travels on.
        Dispose();
        snapshot.Dispose();
        throw;
    }
    snapshot.Dispose();
}

// Goes through all eight arrays rather than asking IsCreated(), which looks at vertices alone; a
// mesh built without Position still has its indices and descriptors to release.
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

// Sizes the array that GetTriangles() fills. Integer division drops an incomplete last triangle:
// 10 indices give 3 records. The caller owns the result and disposes it.
engine::NativeArray<JobMeshTriangle> NativeMesh::CreateTriangles(
    engine::Allocator allocator) const {
    return engine::NativeArray<JobMeshTriangle>(indices.Length() / 3, allocator,
                                                engine::MemoryOptions::ClearMemory);
}

// The array comes by value, but copies share their memory, so the records written here reach the
// caller.
void NativeMesh::GetTriangles(engine::NativeArray<JobMeshTriangle> triangles) const {
    const int32_t indexCount = indices.Length();
    // This comes before the checks for missing arrays, so a mesh without a full triangle passes
    // quietly even if it has no vertices or uvs0.
    if (indexCount < 3) {
        return;
    }
    RequireCreated(vertices, "vertices");
    RequireCreated(uvs0, "uvs0");
    const int32_t count = indexCount / 3;
    if (triangles.Length() < count) {
        throw engine::ArgumentError(
            engine::FillPlaceholders(mesh_texts::kTrianglesTooShort,
                                     {std::to_string(triangles.Length()), std::to_string(count)}));
    }
    // These three attributes are optional here. A missing one gets a substitute below and takes no
    // part in the vertex limit.
    const bool hasUv1 = uvs1.Length() > 0;
    const bool hasNormals = normals.Length() > 0;
    const bool hasTangents = tangents.Length() > 0;
    // Every array read must hold the vertex: check all indices before writing anything.
    int32_t vertexCount = std::min(vertices.Length(), uvs0.Length());
    if (hasUv1)
        vertexCount = std::min(vertexCount, uvs1.Length());
    if (hasNormals)
        vertexCount = std::min(vertexCount, normals.Length());
    if (hasTangents)
        vertexCount = std::min(vertexCount, tangents.Length());
    const uint16_t* index = indices.GetUnsafeReadOnlyPtr();
    // Only indices belonging to whole triangles are checked: of 7 indices the first 6 count and
    // the last is ignored. Once this loop ends, the unchecked pointer reads below stay within each
    // array.
    for (int32_t k = 0; k < count * 3; ++k) {
        RequireVertex(index[k], vertexCount);
    }
    const glm::vec3* position = vertices.GetUnsafeReadOnlyPtr();
    const glm::vec2* uv0 = uvs0.GetUnsafeReadOnlyPtr();
    // Without a second UV channel, uv1 repeats uv0, whereas missing normals and tangents become
    // zero vectors.
    const glm::vec2* uv1 = hasUv1 ? uvs1.GetUnsafeReadOnlyPtr() : uv0;
    JobMeshTriangle* out = triangles.GetUnsafePtr();
    for (int32_t t = 0; t < count; ++t) {
        JobMeshTriangle& triangle = out[t];
        for (int32_t corner = 0; corner < 3; ++corner) {
            // Triangle 1, corner 2 reads index[5], the sixth entry. The 16-bit value widens to
            // int32_t without changing.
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

// Stricter than GetTriangles(): all five attributes must exist, with no substitutes for uvs1,
// normals or tangents.
JobMeshPoint NativeMesh::GetMeshPoint(int32_t index) const {
    RequireCreated(vertices, "vertices");
    RequireCreated(uvs0, "uvs0");
    RequireCreated(uvs1, "uvs1");
    RequireCreated(normals, "normals");
    RequireCreated(tangents, "tangents");
    // The shortest of the five arrays sets the limit, so an accepted index is valid in each of
    // them.
    const int32_t count = std::min(
        {vertices.Length(), uvs0.Length(), uvs1.Length(), normals.Length(), tangents.Length()});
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

// The compressed vertex stream's packing and its single job.
//
// Rounding: every field is the product v x m computed in float, plus 0.5 added in double, then
// truncated, through one checked step: NaN gives 0, and a value is held to its field's largest
// code so that no field spills into its neighbour (a subnormal normal whose float length comes
// out shorter than a component would otherwise reach 2048 in an 11-bit field).
#include "host/render/mesh/MeshConvertUtils.h"

#include <cmath>
#include <string>

#include "host/render/mesh/MeshTexts.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {
namespace {

// Turns a scaled value into an integer code from 0 to max. Adding 0.5 in double matters just below
// a half: 0.49999997 plus 0.5 would round up to 1 in float, while here it stays below 1 and
// truncates to 0.
uint32_t Round(float product, uint32_t max) {
    const double value = static_cast<double>(product) + 0.5;
    // Written as a negation so that NaN, which fails every comparison, also lands here; casting it
    // to an integer would be undefined.
    if (!(value >= 0.0)) {
        return 0;
    }
    // Also catches infinity, and the top code itself: 65535 plus 0.5 gives 65535, not an overflow
    // into the next field.
    if (value >= static_cast<double>(max)) {
        return max;
    }
    return static_cast<uint32_t>(value);
}

// |c| / scale in 16 bits; 0 when the scale is 0.
uint32_t Q16(float c, float scale) {
    if (scale == 0.0f) {
        return 0;
    }
    // The scale is the largest magnitude in its group, so the quotient is at most 1. With c = -1
    // and scale 2 the product is 32767.5 and the code 32768; the minus survives only in the sign
    // bits.
    return Round(std::fabs(c) / scale * 65535.0f, 65535u);
}

// Negative zero counts as 0 or more; NaN as below.
uint32_t Sign(float c) {
    return c >= 0.0f ? 1u : 0u;
}

// A NaN component fails the comparison and so never becomes the scale. An infinite one does, and
// then every code in its group comes out as 0.
void Grow(float& largest, float c) {
    const float a = std::fabs(c);
    if (a > largest) {
        largest = a;
    }
}

// Stores direction without length: (0, 0, -2) has length 2, so z becomes 1023 in the top 10 bits,
// giving 0xFFC00000. Signs travel in the first word of the vertex, written by Compress.
uint32_t PackNormal(const glm::vec3& n) {
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length == 0.0f) {
        return 0;
    }
    return Round(std::fabs(n.x) / length * 2047.0f, 2047u) |
           Round(std::fabs(n.y) / length * 2047.0f, 2047u) << 11 |
           Round(std::fabs(n.z) / length * 1023.0f, 1023u) << 22;
}

// The length includes w, so a tangent (1, 0, 0, -1) is divided by about 1.414 and both x and w
// become 180, not 255. A decoder has to allow for that when it restores xyz and w.
uint32_t PackTangent(const glm::vec4& t) {
    const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z + t.w * t.w);
    if (length == 0.0f) {
        return 0;
    }
    return Round(std::fabs(t.x) / length * 255.0f, 255u) |
           Round(std::fabs(t.y) / length * 255.0f, 255u) << 8 |
           Round(std::fabs(t.z) / length * 255.0f, 255u) << 16 |
           Round(std::fabs(t.w) / length * 255.0f, 255u) << 24;
}

// Tests creation before length and names the failing array in the message. Extra elements are
// accepted and ignored; an empty mesh still needs its arrays created.
template <class T>
void RequireVertexArray(const engine::NativeArray<T>& array, const char* name, int32_t count) {
    if (!array.IsCreated()) {
        throw engine::ArgumentError(
            engine::FillPlaceholders(mesh_texts::kArrayMissing, {std::string(name)}));
    }
    if (array.Length() < count) {
        throw engine::ArgumentError(engine::FillPlaceholders(
            mesh_texts::kArrayTooShort,
            {std::string(name), std::to_string(array.Length()), std::to_string(count)}));
    }
}

}  // namespace

void MeshConvertUtils::CompressMeshJob::Execute() const {
    const int32_t n = nativeMesh.vertices.Length();
    // The scales need a full pass of their own before any packing, because every position and
    // texture-coordinate code is a fraction of them.
    const glm::vec2 scale = GetVertexUVGlobalScale(n);
    outScale[0] = scale;
    for (int32_t i = 0; i < n; ++i) {
        Compress(i, n, scale.x, scale.y);
    }
}

// One scale serves all three axes and another both coordinate sets: positions (3, -8, 1) and (2,
// 0, 5) give S = 8. All pointers are indexed up to vertexCount unchecked, relying on the length
// checks in CompressMesh.
glm::vec2 MeshConvertUtils::CompressMeshJob::GetVertexUVGlobalScale(int32_t vertexCount) const {
    if (vertexCount <= 0) {
        return {0.0f, 0.0f};
    }
    float s = 0.0f;
    float t = 0.0f;
    const glm::vec3* position = nativeMesh.vertices.GetUnsafeReadOnlyPtr();
    const glm::vec2* uv0 = nativeMesh.uvs0.GetUnsafeReadOnlyPtr();
    const glm::vec2* uv1 = nativeMesh.uvs1.GetUnsafeReadOnlyPtr();
    for (int32_t i = 0; i < vertexCount; ++i) {
        Grow(s, position[i].x);
        Grow(s, position[i].y);
        Grow(s, position[i].z);
        Grow(t, uv0[i].x);
        Grow(t, uv0[i].y);
        Grow(t, uv1[i].x);
        Grow(t, uv1[i].y);
    }
    return {s, t};
}

void MeshConvertUtils::CompressMeshJob::Compress(int32_t index, int32_t vertexCount,
                                                 float vertexScale, float uvScale) const {
    const glm::vec3 p = nativeMesh.vertices.GetUnsafeReadOnlyPtr()[index];
    const glm::vec2 a = nativeMesh.uvs0.GetUnsafeReadOnlyPtr()[index];
    const glm::vec2 b = nativeMesh.uvs1.GetUnsafeReadOnlyPtr()[index];
    const glm::vec3 n = nativeMesh.normals.GetUnsafeReadOnlyPtr()[index];
    const glm::vec4 t = nativeMesh.tangents.GetUnsafeReadOnlyPtr()[index];
    // Bits 0-2 hold position, 3-4 the first coordinate set, 5-6 the second, 7-9 normal and 10-13
    // tangent; a set bit means zero or positive. Bits 14 and 15 stay 0, below the |x| code.
    const uint32_t signs = Sign(p.x) | Sign(p.y) << 1 | Sign(p.z) << 2 | Sign(a.x) << 3 |
                           Sign(a.y) << 4 | Sign(b.x) << 5 | Sign(b.y) << 6 | Sign(n.x) << 7 |
                           Sign(n.y) << 8 | Sign(n.z) << 9 | Sign(t.x) << 10 | Sign(t.y) << 11 |
                           Sign(t.z) << 12 | Sign(t.w) << 13;
    uint32_t* out = outPutValue.GetUnsafePtr();
    // Held in 64 bits so that 5 * stride + index can't overflow for huge meshes. With 100
    // vertices, vertex 7 fills words 7, 107, 207, 307, 407 and 507.
    const int64_t stride = vertexCount;
    out[index] = signs | Q16(p.x, vertexScale) << 16;
    out[stride + index] = Q16(p.y, vertexScale) | Q16(p.z, vertexScale) << 16;
    out[2 * stride + index] = Q16(a.x, uvScale) | Q16(a.y, uvScale) << 16;
    out[3 * stride + index] = Q16(b.x, uvScale) | Q16(b.y, uvScale) << 16;
    out[4 * stride + index] = PackNormal(n);
    out[5 * stride + index] = PackTangent(t);
}

void MeshConvertUtils::CompressMesh(const NativeMesh& nativeMesh,
                                    engine::NativeArray<uint32_t> outPutValue, glm::vec2& scale) {
    // Checked apart from the others because its length is the count they are measured against.
    if (!nativeMesh.vertices.IsCreated()) {
        throw engine::ArgumentError(
            engine::FillPlaceholders(mesh_texts::kArrayMissing, {std::string("vertices")}));
    }
    const int32_t n = nativeMesh.vertices.Length();
    RequireVertexArray(nativeMesh.uvs0, "uvs0", n);
    RequireVertexArray(nativeMesh.uvs1, "uvs1", n);
    RequireVertexArray(nativeMesh.normals, "normals", n);
    RequireVertexArray(nativeMesh.tangents, "tangents", n);
    // Multiplied in 64 bits, since 6 * n leaves the 32-bit range above 357913941 vertices.
    if (int64_t{outPutValue.Length()} < 6 * int64_t{n}) {
        throw engine::ArgumentError(engine::FillPlaceholders(
            mesh_texts::kOutputTooShort,
            {std::to_string(outPutValue.Length()), std::to_string(6 * int64_t{n})}));
    }
    // Execute is const, so the scale pair comes back through this one-element array's memory.
    engine::NativeArray<glm::vec2> outScale(1, engine::Allocator::TempJob,
                                            engine::MemoryOptions::ClearMemory);
    try {
        engine::JobSystem::Schedule(CompressMeshJob{nativeMesh, outPutValue, outScale}).Complete();
    } catch (...) {
        outScale.Dispose();
        throw;
    }
    // Must be read before the array is disposed.
    scale = outScale[0];
    outScale.Dispose();
}

}  // namespace KVRS::Rendering

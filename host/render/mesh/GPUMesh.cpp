// GPUMesh: the mesh's buffers and the layout vectors.
#include "host/render/mesh/GPUMesh.h"

#include <bit>
#include <cstdint>

#include "platform/core/Errors.h"
#include "platform/render/Mesh.h"

namespace KVRS::Rendering {
namespace {

// Reinterprets the integer's bits, so 12 becomes a tiny subnormal and -1 a NaN pattern; arithmetic
// on these floats is meaningless, and a reader must cast the bits back.
float Bits(int32_t value) {
    return std::bit_cast<float>(value);
}

}  // namespace

GPUMesh::GPUMesh(const engine::Mesh* mesh) {
    if (!engine::Object::IsAlive(mesh)) {
        throw engine::NullReferenceError();
    }
    using A = engine::VertexAttribute;
    const auto offset = [mesh](A a) { return Bits(mesh->GetVertexAttributeOffset(a)); };
    const auto dimension = [mesh](A a) { return Bits(mesh->GetVertexAttributeDimension(a)); };
    indices = mesh->GetIndexBuffer();
    vertices = mesh->GetVertexBuffer(0);
    positionAndNormalOffsetDimension = {offset(A::Position), dimension(A::Position),
                                        offset(A::Normal), dimension(A::Normal)};
    tangentAndTexCoord0OffsetDimension = {offset(A::Tangent), dimension(A::Tangent),
                                          offset(A::TexCoord0), dimension(A::TexCoord0)};
    // The last two components describe the buffers, not an attribute: bytes per vertex in stream
    // 0, then the index format's enum value.
    texCoord1OffsetDimensionAndStrideFormat = {offset(A::TexCoord1), dimension(A::TexCoord1),
                                               Bits(mesh->GetVertexBufferStride(0)),
                                               Bits(static_cast<int32_t>(mesh->indexFormat()))};
}

// Takes the caller's pointer by reference so that it ends up empty, which makes a second Dispose
// harmless; other holders of the same buffer are left with a disposed one.
void GPUMesh::TryDispose(std::shared_ptr<engine::GraphicsBuffer>& buffer) {
    if (buffer != nullptr) {
        buffer->Dispose();
    }
    buffer.reset();
}

void GPUMesh::Dispose() {
    TryDispose(vertices);
    TryDispose(indices);
}

}  // namespace KVRS::Rendering

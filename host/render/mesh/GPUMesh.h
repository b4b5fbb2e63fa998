// GPUMesh: an engine mesh's own graphics buffers (vertex stream 0 and the index buffer) with
// the layout facts a shader needs to read them raw. The three vectors carry 32-bit signed
// integers by bit pattern (std::bit_cast), never converted values; docs/render.md lists them.
#pragma once

#include <glm/vec4.hpp>
#include <memory>

#include "platform/render/GraphicsBuffer.h"

namespace engine {
class Mesh;
}

namespace KVRS::Rendering {

struct GPUMesh {
    std::shared_ptr<engine::GraphicsBuffer> vertices;  // stream 0
    std::shared_ptr<engine::GraphicsBuffer> indices;
    // (position offset, dimension, normal offset, dimension)
    glm::vec4 positionAndNormalOffsetDimension{0.0f};
    // (tangent offset, dimension, first texture coordinates offset, dimension)
    glm::vec4 tangentAndTexCoord0OffsetDimension{0.0f};
    // (second texture coordinates offset, dimension, stream 0 stride, index format code)
    glm::vec4 texCoord1OffsetDimensionAndStrideFormat{0.0f};

    GPUMesh() = default;
    // Raises NullReferenceError for a missing mesh, ArgumentError for one without vertices
    // (no stream 0). An absent attribute has offset -1 and dimension 0, as the mesh reports.
    explicit GPUMesh(const engine::Mesh* mesh);

    // True while `vertices` is there and still valid.
    bool IsCreated() const { return vertices != nullptr && vertices->IsValid(); }
    // Disposes the buffer when there is one and empties the reference.
    static void TryDispose(std::shared_ptr<engine::GraphicsBuffer>& buffer);
    void Dispose();
};

}  // namespace KVRS::Rendering

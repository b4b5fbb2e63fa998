// The layout vocabulary of meshes: vertex attributes with their formats and streams, index
// formats, topologies, sub-mesh descriptors and the update flags of the mesh's write side. The
// numeric codes are ours (docs/render.md lists them); shaders of the pipeline read the index
// format code and the attribute offsets raw.
#pragma once

#include <cstdint>

#include "platform/core/Bounds.h"

namespace engine {

// Attributes in the order they are laid out in a vertex of the default layout.
enum class VertexAttribute : int32_t {
    Position = 0,
    Normal = 1,
    Tangent = 2,
    Color = 3,
    TexCoord0 = 4,
    TexCoord1 = 5,
    TexCoord2 = 6,
    TexCoord3 = 7,
};
inline constexpr int32_t kVertexAttributeCount = 8;

enum class VertexAttributeFormat : int32_t {
    Float32 = 0,
    UNorm8 = 1,
};

constexpr int32_t FormatSize(VertexAttributeFormat format) {
    return format == VertexAttributeFormat::Float32 ? 4 : 1;
}

struct VertexAttributeDescriptor {
    VertexAttribute attribute = VertexAttribute::Position;
    VertexAttributeFormat format = VertexAttributeFormat::Float32;
    int32_t dimension = 3;  // components, 1 to 4
    int32_t stream = 0;     // 0 to 3

    bool operator==(const VertexAttributeDescriptor&) const = default;
};

// Index format codes: 0 for 16-bit, 1 for 32-bit indices.
enum class IndexFormat : int32_t {
    UInt16 = 0,
    UInt32 = 1,
};

enum class MeshTopology : int32_t {
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

// One sub-mesh: its range of the index buffer, the base vertex added to every index it draws,
// and the vertex range and box it covers.
struct SubMeshDescriptor {
    int32_t indexStart = 0;
    int32_t indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    int32_t baseVertex = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    Bounds bounds;

    constexpr SubMeshDescriptor() = default;
    constexpr SubMeshDescriptor(int32_t indexStart_, int32_t indexCount_,
                                MeshTopology topology_ = MeshTopology::Triangles)
        : indexStart(indexStart_), indexCount(indexCount_), topology(topology_) {}
};

// Flags of the write side: what the mesh skips after new data.
enum class MeshUpdateFlags : int32_t {
    Default = 0,
    DontValidateIndices = 1,
    DontResetBoneBounds = 2,
    DontNotifyMeshUsers = 4,
    DontRecalculateBounds = 8,
};

constexpr MeshUpdateFlags operator|(MeshUpdateFlags a, MeshUpdateFlags b) {
    return static_cast<MeshUpdateFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(MeshUpdateFlags flags, MeshUpdateFlags flag) {
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
}

}  // namespace engine

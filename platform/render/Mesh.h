// A mesh as data: per-vertex positions, normals, tangents, 32-bit colours and four texture
// coordinate channels of four floats, a triangle list and the bounds of the positions. Nothing
// is uploaded or drawn; the interface toolkit fills one per graphic, mesh effects rewrite them.
// The render runtime also sees the mesh as the engine lays it out for the GPU: sub-meshes over
// one index buffer of 16- or 32-bit indices, a vertex layout of attribute streams, graphics
// buffers copied from them, a write side by layout and raw data, and read-only snapshots
// (MeshBuffers.cpp, MeshData.h; docs/render.md).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Color32.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/MeshLayout.h"

namespace engine {

class MeshDataArray;

class Mesh : public Object {
public:
    static constexpr int kUVChannels = 4;

    Mesh() = default;
    explicit Mesh(std::string name) : Object(std::move(name)) {}

    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // The per-vertex arrays. A channel may be empty (not set) or hold one entry per vertex;
    // setters do not check the length against the positions, as the engine leaves that to the
    // moment the mesh is drawn.
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void set_vertices(std::span<const Vector3> vertices);
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::span<const Vector3> normals);
    const std::vector<Vector4>& tangents() const { return tangents_; }
    void set_tangents(std::span<const Vector4> tangents);
    const std::vector<Color32>& colors32() const { return colors_; }
    void set_colors32(std::span<const Color32> colors);
    // Channel 0..3 (IndexOutOfRangeError otherwise).
    const std::vector<Vector4>& GetUVs(int channel) const;
    void SetUVs(int channel, std::span<const Vector4> uvs);

    // Three indices per triangle. A count not divisible by 3, or an index outside the vertex
    // list, raises ArgumentError and leaves the triangles unchanged.
    const std::vector<int32_t>& triangles() const { return triangles_; }
    void set_triangles(std::span<const int32_t> triangles);

    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& bounds) { bounds_ = bounds; }
    // The box of the positions (an empty box at the origin without vertices).
    void RecalculateBounds();

    // Empties every array and the bounds; the storage is kept for the next fill.
    void Clear();
    // Takes over the other mesh's data (not its name), reusing this mesh's storage.
    void CopyDataFrom(const Mesh& other);

    // Index buffer and sub-meshes. The triangles are the whole index buffer; until SetSubMesh
    // or a sub-mesh count is set, one sub-mesh covers it (set_triangles and Clear go back to
    // that). A 16-bit mesh holds no index above 65535 (ArgumentError).
    IndexFormat indexFormat() const { return indexFormat_; }
    void set_indexFormat(IndexFormat format);
    int subMeshCount() const;
    // New sub-meshes are empty; a count below 1 raises ArgumentError.
    void set_subMeshCount(int count);
    SubMeshDescriptor GetSubMesh(int index) const;
    // The range must lie in the index buffer and, unless DontValidateIndices, every index plus
    // the base vertex in the vertex list; unless DontRecalculateBounds the descriptor's vertex
    // range and box and the mesh's bounds are recomputed. ArgumentError otherwise.
    void SetSubMesh(int index, const SubMeshDescriptor& descriptor,
                    MeshUpdateFlags flags = MeshUpdateFlags::Default);

    // Vertex layout: SetVertexBufferParams's, else the default one of the arrays that hold one
    // entry per vertex, all in stream 0 in attribute order (position, normal, tangent float x 3,
    // 3, 4; colour UNorm8 x 4; uv channels float x 4). Absent attributes: stream and offset -1,
    // dimension 0.
    std::vector<VertexAttributeDescriptor> GetVertexAttributes() const;
    bool HasVertexAttribute(VertexAttribute attribute) const;
    int GetVertexAttributeStream(VertexAttribute attribute) const;
    int GetVertexAttributeOffset(VertexAttribute attribute) const;
    int GetVertexAttributeDimension(VertexAttribute attribute) const;
    VertexAttributeFormat GetVertexAttributeFormat(VertexAttribute attribute) const;
    // Streams 0 .. n - 1 that the layout uses (the highest used stream + 1).
    int vertexBufferCount() const;
    // Bytes per vertex of the stream; 0 for a stream without attributes.
    int GetVertexBufferStride(int stream) const;
    // Copies of the stream's bytes by the layout, and of the index buffer in its format; a
    // stream outside 0 .. vertexBufferCount() - 1 raises ArgumentError.
    std::shared_ptr<GraphicsBuffer> GetVertexBuffer(int stream) const;
    std::shared_ptr<GraphicsBuffer> GetIndexBuffer() const;

    // Write side. SetVertexBufferParams sets the layout (attributes in attribute order, each
    // once; dimension 1 to 4; stream 0 to 3; UNorm8 only for colours, x 4) and vertexCount
    // zero-filled vertices; the arrays of attributes outside it are emptied. The data calls copy
    // `count` elements from data[dataStart] to element meshBufferStart of the stream or index
    // buffer; ranges outside either raise ArgumentError. Vertex data is read into the arrays by
    // the layout (a position's or normal's fourth float is not kept: it reads back as 1 and 0).
    void SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout);
    template <class T>
    void SetVertexBufferData(std::span<const T> data, int dataStart, int meshBufferStart, int count,
                             int stream = 0, MeshUpdateFlags flags = MeshUpdateFlags::Default) {
        static_assert(std::is_trivially_copyable_v<T>);
        CheckDataRange(static_cast<int64_t>(data.size()), dataStart, count);
        WriteVertexBytes(
            std::as_bytes(data.subspan(static_cast<size_t>(dataStart), static_cast<size_t>(count))),
            static_cast<int64_t>(meshBufferStart) * int64_t{sizeof(T)}, stream, flags);
    }
    // Sets the index count (zero indices) and format; one sub-mesh covers the buffer again.
    void SetIndexBufferParams(int indexCount, IndexFormat format);
    // T: uint16_t, uint32_t or int32_t. Unless DontValidateIndices every index must lie in the
    // vertex list; a 16-bit buffer refuses indices above 65535 always.
    template <class T>
    void SetIndexBufferData(std::span<const T> data, int dataStart, int meshBufferStart, int count,
                            MeshUpdateFlags flags = MeshUpdateFlags::Default) {
        static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t> ||
                      std::is_same_v<T, int32_t>);
        CheckDataRange(static_cast<int64_t>(data.size()), dataStart, count);
        std::vector<int64_t> values(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            values[static_cast<size_t>(i)] =
                static_cast<int64_t>(data[static_cast<size_t>(dataStart + i)]);
        }
        WriteIndices(values, meshBufferStart, flags);
    }
    // The GPU copy is made from the CPU data; markNoLongerReadable drops the CPU side's
    // readability (snapshots are refused then).
    void UploadMeshData(bool markNoLongerReadable);
    bool isReadable() const { return readable_; }
    int uploadCount() const { return uploads_; }

    // A read-only copy of the mesh's data (one element), released with Dispose; a mesh that is
    // not readable, missing or destroyed raises InvalidOperationError.
    static MeshDataArray AcquireReadOnlyMeshData(const Mesh* mesh);

private:
    friend class VertexHelper;  // fills the arrays in place, without copies

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color32> colors_;
    std::array<std::vector<Vector4>, kUVChannels> uvs_;
    std::vector<int32_t> triangles_;
    Bounds bounds_;

    // The GPU side's view (MeshBuffers.cpp).
    static void CheckDataRange(int64_t size, int start, int count);
    void WriteVertexBytes(std::span<const std::byte> bytes, int64_t byteOffset, int stream,
                          MeshUpdateFlags flags);
    void WriteIndices(const std::vector<int64_t>& values, int meshBufferStart,
                      MeshUpdateFlags flags);
    void CheckIndexFormat(std::span<const int32_t> indices, IndexFormat format) const;
    void ResetLayoutState();

    IndexFormat indexFormat_ = IndexFormat::UInt16;
    std::vector<SubMeshDescriptor> subMeshes_;  // empty: one sub-mesh over the whole buffer
    std::vector<VertexAttributeDescriptor> layout_;
    bool customLayout_ = false;
    bool readable_ = true;
    int uploads_ = 0;
};

}  // namespace engine

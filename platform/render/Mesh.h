// A mesh as data: per-vertex positions, normals, tangents, 32-bit colours and four texture
// coordinate channels of four floats, a triangle list and the bounds of the positions. Nothing
// is uploaded or drawn; the interface toolkit fills one per graphic, mesh effects rewrite them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Color32.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace engine {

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

private:
    friend class VertexHelper;  // fills the arrays in place, without copies

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color32> colors_;
    std::array<std::vector<Vector4>, kUVChannels> uvs_;
    std::vector<int32_t> triangles_;
    Bounds bounds_;
};

}  // namespace engine

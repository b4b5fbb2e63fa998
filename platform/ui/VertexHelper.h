// The builder a graphic fills with its mesh and mesh effects rewrite: vertices in parallel
// arrays and a triangle list. Clear keeps the storage, so a builder reused across rebuilds
// allocates nothing once it has grown to the mesh's size. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Color32.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"
#include "platform/ui/UIVertex.h"

namespace engine {

class Mesh;

class VertexHelper {
public:
    VertexHelper() = default;
    // The mesh's vertices and triangles; channels the mesh does not hold take the simple
    // vertex's values.
    explicit VertexHelper(const Mesh& mesh);

    int currentVertCount() const { return static_cast<int>(positions_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const Vector3& position, const Color32& color, const Vector4& uv0,
                 const Vector4& uv1, const Vector4& uv2, const Vector4& uv3,
                 const Vector3& normal, const Vector4& tangent);
    // The simple vertex's normal, tangent and other channels.
    void AddVert(const Vector3& position, const Color32& color, const Vector4& uv0);
    void AddVert(const UIVertex& vertex);
    // Indices of vertices already added; ArgumentError otherwise.
    void AddTriangle(int idx0, int idx1, int idx2);
    // Four vertices and the triangles 0-1-2 and 2-3-0 over them.
    void AddUIVertexQuad(std::span<const UIVertex, 4> quad);
    // A triangle list: every vertex is added, each whole run of three becomes a triangle (one
    // or two trailing vertices stay without one).
    void AddUIVertexTriangleStream(std::span<const UIVertex> vertices);

    // The triangle list as vertices, three per triangle, in index order; the list is emptied
    // first and keeps its storage.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    // Vertex i (IndexOutOfRangeError outside 0..currentVertCount - 1).
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);

    // Empties vertices and triangles, keeping the storage.
    void Clear();
    // Replaces the mesh's data with this builder's and recalculates its bounds; the mesh's
    // storage is reused.
    void FillMesh(Mesh& mesh) const;
    // Replaces this builder's content with the mesh's, reusing the storage.
    void Assign(const Mesh& mesh);

private:
    void CheckIndex(int i) const;

    std::vector<Vector3> positions_;
    std::vector<Color32> colors_;
    std::vector<Vector4> uv0_;
    std::vector<Vector4> uv1_;
    std::vector<Vector4> uv2_;
    std::vector<Vector4> uv3_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<int32_t> indices_;
};

}  // namespace engine

/*
 * Builds and edits mesh data as eight parallel vertex arrays plus a list of triangle indices. Data
 * comes in from a Mesh through Assign or piece by piece through the Add methods, and leaves
 * through FillMesh or as a flat vertex stream. Entry i of every array belongs to vertex i, so
 * whatever adds, replaces or clears vertices must touch all eight. Vertices have to be added
 * before the triangles that use them.
 */
#include "platform/ui/VertexHelper.h"

#include "platform/core/Errors.h"
#include "platform/render/Mesh.h"

namespace engine {
namespace {

// A channel of the mesh, or the default for every vertex when the mesh holds none (or holds
// a channel of another length).
template <class T>
void Channel(std::vector<T>& to, const std::vector<T>& from, size_t count, const T& fallback) {
    // For a mesh of 4 vertices, 4 colors are copied, while 0 or 3 colors give 4 copies of the
    // fallback. Either way the channel ends as long as the positions.
    if (from.size() == count) {
        to.assign(from.begin(), from.end());
    } else {
        to.assign(count, fallback);
    }
}

}  // namespace

VertexHelper::VertexHelper(const Mesh& mesh) {
    Assign(mesh);
}

void VertexHelper::Assign(const Mesh& mesh) {
    constexpr UIVertex simple = UIVertex::simpleVert();
    const size_t count = mesh.vertices_.size();
    positions_.assign(mesh.vertices_.begin(), mesh.vertices_.end());
    Channel(colors_, mesh.colors_, count, simple.color);
    Channel(uv0_, mesh.uvs_[0], count, simple.uv0);
    Channel(uv1_, mesh.uvs_[1], count, simple.uv1);
    Channel(uv2_, mesh.uvs_[2], count, simple.uv2);
    Channel(uv3_, mesh.uvs_[3], count, simple.uv3);
    Channel(normals_, mesh.normals_, count, simple.normal);
    Channel(tangents_, mesh.tangents_, count, simple.tangent);
    indices_.assign(mesh.triangles_.begin(), mesh.triangles_.end());
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector4& uv0,
                           const Vector4& uv1, const Vector4& uv2, const Vector4& uv3,
                           const Vector3& normal, const Vector4& tangent) {
    positions_.push_back(position);
    colors_.push_back(color);
    uv0_.push_back(uv0);
    uv1_.push_back(uv1);
    uv2_.push_back(uv2);
    uv3_.push_back(uv3);
    normals_.push_back(normal);
    tangents_.push_back(tangent);
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector4& uv0) {
    constexpr UIVertex simple = UIVertex::simpleVert();
    AddVert(position, color, uv0, simple.uv1, simple.uv2, simple.uv3, simple.normal,
            simple.tangent);
}

void VertexHelper::AddVert(const UIVertex& v) {
    AddVert(v.position, v.color, v.uv0, v.uv1, v.uv2, v.uv3, v.normal, v.tangent);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
    const int count = currentVertCount();
    // All three indices are checked before the first is stored, so a throw leaves the triangle
    // list as it was. With 4 vertices, 0 to 3 pass and 4 throws.
    for (int index : {idx0, idx1, idx2}) {
        if (index < 0 || index >= count) {
            throw ArgumentError("a triangle index lies outside the vertex list");
        }
    }
    indices_.push_back(idx0);
    indices_.push_back(idx1);
    indices_.push_back(idx2);
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex, 4> quad) {
    // Taken before the vertices go in, so the indices are relative to what was already there:
    // after 8 vertices the triangles are 8-9-10 and 10-11-8.
    const int start = currentVertCount();
    for (const UIVertex& v : quad) {
        AddVert(v);
    }
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> vertices) {
    const int start = currentVertCount();
    for (const UIVertex& v : vertices) {
        AddVert(v);
    }
    // Integer division drops the remainder: 7 vertices give 7 / 3 * 3 = 6, so triangles start at 0
    // and 3 and the seventh vertex has none.
    const int whole = static_cast<int>(vertices.size() / 3 * 3);
    for (int i = 0; i < whole; i += 3) {
        AddTriangle(start + i, start + i + 1, start + i + 2);
    }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    // A vertex shared by triangles is written once per use, so a quad's 4 vertices become 6, and a
    // vertex no triangle uses is left out. To write an edited stream back in place of the old
    // content, call Clear before AddUIVertexTriangleStream, which appends.
    for (int32_t index : indices_) {
        UIVertex v;
        PopulateUIVertex(v, index);
        stream.push_back(v);
    }
}

void VertexHelper::CheckIndex(int i) const {
    if (i < 0 || i >= currentVertCount()) {
        throw IndexOutOfRangeError();
    }
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
    // The check must come before the cast, which would turn -1 into a huge index.
    CheckIndex(i);
    const auto at = static_cast<size_t>(i);
    v.position = positions_[at];
    v.color = colors_[at];
    v.uv0 = uv0_[at];
    v.uv1 = uv1_[at];
    v.uv2 = uv2_[at];
    v.uv3 = uv3_[at];
    v.normal = normals_[at];
    v.tangent = tangents_[at];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
    CheckIndex(i);
    const auto at = static_cast<size_t>(i);
    positions_[at] = v.position;
    colors_[at] = v.color;
    uv0_[at] = v.uv0;
    uv1_[at] = v.uv1;
    uv2_[at] = v.uv2;
    uv3_[at] = v.uv3;
    normals_[at] = v.normal;
    tangents_[at] = v.tangent;
}

void VertexHelper::Clear() {
    positions_.clear();
    colors_.clear();
    uv0_.clear();
    uv1_.clear();
    uv2_.clear();
    uv3_.clear();
    normals_.clear();
    tangents_.clear();
    indices_.clear();
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    // Each channel is written in full, so a mesh that came in through Assign without colors goes
    // out with white for every vertex.
    mesh.vertices_.assign(positions_.begin(), positions_.end());
    mesh.colors_.assign(colors_.begin(), colors_.end());
    mesh.uvs_[0].assign(uv0_.begin(), uv0_.end());
    mesh.uvs_[1].assign(uv1_.begin(), uv1_.end());
    mesh.uvs_[2].assign(uv2_.begin(), uv2_.end());
    mesh.uvs_[3].assign(uv3_.begin(), uv3_.end());
    mesh.normals_.assign(normals_.begin(), normals_.end());
    mesh.tangents_.assign(tangents_.begin(), tangents_.end());
    // Every index was checked when it was added, so the mesh's check is not needed.
    mesh.triangles_.assign(indices_.begin(), indices_.end());
    // The bounds depend on the positions, so this follows their replacement.
    mesh.RecalculateBounds();
}

}  // namespace engine

/*
 * Fills, empties and copies the arrays of a mesh. Each setter replaces one array and touches
 * nothing else, so the bounds stay as they were until RecalculateBounds or set_bounds is called.
 * Vertices have to be set before triangles, because set_triangles checks its indices against the
 * vertex list of that moment.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/core/Errors.h"

namespace engine {
namespace {

template <class T>
void Assign(std::vector<T>& to, std::span<const T> from) {
    // assign reuses the capacity already there. The span must not view the vector being filled,
    // since assign does not allow a source range inside its own target.
    to.assign(from.begin(), from.end());
}

void CheckChannel(int channel) {
    if (channel < 0 || channel >= Mesh::kUVChannels) {
        throw IndexOutOfRangeError("uv channel must lie in 0..3");
    }
}

}  // namespace

void Mesh::set_vertices(std::span<const Vector3> vertices) {
    Assign(vertices_, vertices);
}

void Mesh::set_normals(std::span<const Vector3> normals) {
    Assign(normals_, normals);
}

void Mesh::set_tangents(std::span<const Vector4> tangents) {
    Assign(tangents_, tangents);
}

void Mesh::set_colors32(std::span<const Color32> colors) {
    Assign(colors_, colors);
}

const std::vector<Vector4>& Mesh::GetUVs(int channel) const {
    CheckChannel(channel);
    return uvs_[static_cast<size_t>(channel)];
}

void Mesh::SetUVs(int channel, std::span<const Vector4> uvs) {
    CheckChannel(channel);
    Assign(uvs_[static_cast<size_t>(channel)], uvs);
}

void Mesh::set_triangles(std::span<const int32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        throw ArgumentError("the triangle index count must be a multiple of 3");
    }
    const auto count = static_cast<int64_t>(vertices_.size());
    // All indices are checked before the list is replaced, which is what keeps the old triangles
    // on an error. With 4 vertices, index 3 passes and 4 throws.
    for (int32_t index : triangles) {
        if (index < 0 || index >= count) {
            throw ArgumentError("a triangle index lies outside the vertex list");
        }
    }
    Assign(triangles_, triangles);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex keeps the box tight: a single vertex at (5, 5, 5) gives a box
    // at that point, not one stretched to the origin.
    Vector3 low = vertices_.front();
    Vector3 high = low;
    for (const Vector3& v : vertices_) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    bounds_.SetMinMax(low, high);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    for (auto& channel : uvs_) {
        channel.clear();
    }
    triangles_.clear();
    bounds_ = Bounds();
}

void Mesh::CopyDataFrom(const Mesh& other) {
    if (&other == this) {
        return;
    }
    vertices_.assign(other.vertices_.begin(), other.vertices_.end());
    normals_.assign(other.normals_.begin(), other.normals_.end());
    tangents_.assign(other.tangents_.begin(), other.tangents_.end());
    colors_.assign(other.colors_.begin(), other.colors_.end());
    for (size_t i = 0; i < uvs_.size(); ++i) {
        uvs_[i].assign(other.uvs_[i].begin(), other.uvs_[i].end());
    }
    triangles_.assign(other.triangles_.begin(), other.triangles_.end());
    bounds_ = other.bounds_;
}

}  // namespace engine

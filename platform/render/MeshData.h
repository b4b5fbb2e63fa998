// Read-only snapshots of a mesh's data (Mesh::AcquireReadOnlyMeshData): a copy taken at once,
// readable until the array that holds it is disposed. Jobs and native views read meshes through
// them, never through the live mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Color32.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"
#include "platform/render/MeshLayout.h"

namespace engine {

class Mesh;

namespace detail {
struct MeshSnapshot;
}

class MeshData {
public:
    MeshData() = default;

    // Every accessor raises InvalidOperationError once the snapshot is released.
    const std::string& name() const;
    int vertexCount() const;
    int subMeshCount() const;
    // Index 0 .. subMeshCount() - 1, else IndexOutOfRangeError.
    SubMeshDescriptor GetSubMesh(int index) const;
    IndexFormat indexFormat() const;
    // The sub-mesh's indices as stored (its base vertex not applied); a sub-mesh whose range
    // lies outside the index buffer raises ArgumentError.
    std::span<const int32_t> GetIndices(int subMesh) const;
    // The attribute arrays as the mesh holds them: empty when not set, else normally one entry
    // per vertex (the mesh does not force that).
    std::span<const Vector3> vertices() const;
    std::span<const Vector3> normals() const;
    std::span<const Vector4> tangents() const;
    std::span<const Color32> colors32() const;
    std::span<const Vector4> GetUVs(int channel) const;

private:
    friend class MeshDataArray;
    explicit MeshData(std::shared_ptr<detail::MeshSnapshot> snapshot)
        : snapshot_(std::move(snapshot)) {}
    const detail::MeshSnapshot& State() const;

    std::shared_ptr<detail::MeshSnapshot> snapshot_;
};

class MeshDataArray {
public:
    MeshDataArray() = default;

    int Length() const { return snapshot_ ? 1 : 0; }
    // Element 0 only (IndexOutOfRangeError otherwise).
    MeshData operator[](int index) const;
    // Frees the copy; the MeshData handed out stop reading.
    void Dispose();

private:
    friend class Mesh;
    explicit MeshDataArray(std::shared_ptr<detail::MeshSnapshot> snapshot)
        : snapshot_(std::move(snapshot)) {}

    std::shared_ptr<detail::MeshSnapshot> snapshot_;
};

namespace detail {

struct MeshSnapshot {
    bool released = false;
    std::string name;
    int vertexCount = 0;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color32> colors;
    std::vector<Vector4> uvs[4];
    std::vector<int32_t> indices;
    std::vector<SubMeshDescriptor> subMeshes;
    IndexFormat indexFormat = IndexFormat::UInt16;
};

}  // namespace detail

}  // namespace engine

// Read-only mesh snapshots.
#include "platform/render/MeshData.h"

#include "platform/core/Errors.h"
#include "platform/render/MeshTexts.h"

namespace engine {

using namespace mesh_texts;

const detail::MeshSnapshot& MeshData::State() const {
    // A default-constructed MeshData has a null snapshot, while one handed out before Dispose
    // still points at the snapshot whose flag Dispose sets; both end in the same error.
    if (!snapshot_ || snapshot_->released) {
        throw InvalidOperationError(kReleased);
    }
    return *snapshot_;
}

const std::string& MeshData::name() const {
    return State().name;
}
int MeshData::vertexCount() const {
    return State().vertexCount;
}
int MeshData::subMeshCount() const {
    return static_cast<int>(State().subMeshes.size());
}
SubMeshDescriptor MeshData::GetSubMesh(int index) const {
    // Fetched before the index is checked, so a released snapshot is reported as released,
    // whatever the index.
    const detail::MeshSnapshot& s = State();
    if (index < 0 || index >= static_cast<int>(s.subMeshes.size())) {
        throw IndexOutOfRangeError(kSubMeshIndex);
    }
    return s.subMeshes[static_cast<size_t>(index)];
}
IndexFormat MeshData::indexFormat() const {
    return State().indexFormat;
}

std::span<const int32_t> MeshData::GetIndices(int subMesh) const {
    const SubMeshDescriptor d = GetSubMesh(subMesh);
    const std::vector<int32_t>& indices = State().indices;
    // The sum is taken in 64 bits because two large int32_t values would overflow. With 6 indices,
    // start 3 and count 3 pass (6 > 6 is false), while start 3 and count 4 throw.
    if (d.indexStart < 0 || d.indexCount < 0 ||
        int64_t{d.indexStart} + d.indexCount > static_cast<int64_t>(indices.size())) {
        throw ArgumentError(kSubMeshRange);
    }
    return std::span<const int32_t>(indices).subspan(static_cast<size_t>(d.indexStart),
                                                     static_cast<size_t>(d.indexCount));
}

// The span borrows the snapshot's vector and owns nothing, so it must not be used after Dispose or
// once the last owner of the snapshot is gone.
std::span<const Vector3> MeshData::vertices() const {
    return State().vertices;
}
std::span<const Vector3> MeshData::normals() const {
    return State().normals;
}
std::span<const Vector4> MeshData::tangents() const {
    return State().tangents;
}
std::span<const Color32> MeshData::colors32() const {
    return State().colors;
}
std::span<const Vector4> MeshData::GetUVs(int channel) const {
    if (channel < 0 || channel >= 4) {
        throw IndexOutOfRangeError(kUvChannel);
    }
    return State().uvs[channel];
}

MeshData MeshDataArray::operator[](int index) const {
    // Dispose empties the pointer, so afterwards index 0 fails too, in step with Length()
    // returning 0.
    if (index != 0 || !snapshot_) {
        throw IndexOutOfRangeError(kSnapshotIndex);
    }
    return MeshData(snapshot_);
}

void MeshDataArray::Dispose() {
    if (snapshot_) {
        // Frees the copy now, even while MeshData handed out still point at it.
        *snapshot_ = detail::MeshSnapshot();
        // Must follow the assignment above, which puts the flag back to false. The reset then
        // drops just this array's reference, so other holders keep the emptied snapshot and see
        // the flag.
        snapshot_->released = true;
        snapshot_.reset();
    }
}

}  // namespace engine

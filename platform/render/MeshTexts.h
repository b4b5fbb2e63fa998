// Fixed messages of the mesh's GPU side and its snapshots, quoted by code and tests alike.
#pragma once

namespace engine::mesh_texts {

inline constexpr const char* kBadSubMeshCount = "the sub-mesh count must be at least 1";
inline constexpr const char* kSubMeshIndex = "sub-mesh index out of range";
// GetIndices throws this for a negative start or count, or when start plus count passes the end of
// the index buffer; a range ending exactly at the buffer's end is accepted.
inline constexpr const char* kSubMeshRange =
    "the sub-mesh's index range lies outside the index buffer";
inline constexpr const char* kSubMeshTopology =
    "the sub-mesh's index count does not fit its topology";
// For example, index 3 with base vertex 10 means vertex 13, which needs at least 14 vertices.
inline constexpr const char* kSubMeshVertex =
    "a sub-mesh index plus its base vertex lies outside the vertex list";
// 65535 is the largest value an unsigned 16-bit integer can hold.
inline constexpr const char* kSixteenBit = "a 16-bit index buffer cannot hold an index above 65535";
inline constexpr const char* kIndexRange = "an index lies outside the vertex list";
inline constexpr const char* kBadLayout =
    "vertex layout: attributes once each in attribute order with a position, dimension 1 to 4, "
    "stream 0 to 3, UNorm8 only for colours x 4";
inline constexpr const char* kBadCount = "the count must not be negative";
inline constexpr const char* kDataRange = "the data range lies outside the data";
inline constexpr const char* kBufferRange = "the write lies outside the mesh's buffer";
inline constexpr const char* kNoStream = "the vertex stream holds no attributes";
inline constexpr const char* kNotReadable = "the mesh's data is not readable";
inline constexpr const char* kUvChannel = "uv channel must lie in 0..3";
// Raised for an index other than 0, and for 0 as well once the array holds no snapshot.
inline constexpr const char* kSnapshotIndex = "mesh data index out of range";
// A MeshData that never had a snapshot raises this text too.
inline constexpr const char* kReleased = "the mesh data snapshot has been released";

}  // namespace engine::mesh_texts

// Fixed messages of the mesh views, the compressed vertex stream and the job mesh records,
// quoted by code and tests alike. Placeholders {0}, ... are filled by engine::FillPlaceholders.
#pragma once

namespace KVRS::Rendering::mesh_texts {

// Logged by the NativeMesh constructor for flags None (the system's own text).
inline constexpr const char* kFlagsNone = "NativeMesh : VertexAttributeFlags 为none";
// Logged when a mesh's indices do not fit the 16-bit copy: {0} the mesh's name, {1} the
// sub-mesh, {2} the index with its base vertex.
inline constexpr const char* kIndexTooLarge =
    "NativeMesh : mesh \"{0}\" sub-mesh {1} has index {2} (base vertex applied), outside the "
    "16-bit range 0 to 65535; nothing is copied";
// {0} the array's name.
inline constexpr const char* kArrayMissing = "NativeMesh.{0} is not created";
// {0} the array's name, {1} its length, {2} the vertex count.
inline constexpr const char* kArrayTooShort =
    "NativeMesh.{0} holds {1} elements, fewer than the {2} vertices";
// {0} the output's length, {1} the words it must hold.
inline constexpr const char* kOutputTooShort =
    "outPutValue holds {0} words, fewer than the {1} of the compressed stream";
// {0} the index, {1} the vertex count.
inline constexpr const char* kVertexIndexOutOfRange =
    "vertex index {0} is not below the vertex count {1}";
// {0} the triangles array's length, {1} the triangles it must hold.
inline constexpr const char* kTrianglesTooShort =
    "triangles holds {0} elements, fewer than the {1} triangles of the indices";

}  // namespace KVRS::Rendering::mesh_texts

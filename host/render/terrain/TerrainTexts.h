// Fixed messages of the terrain kernels, quoted by code and tests alike. Placeholders {0}, ...
// are filled by engine::FillPlaceholders.
#pragma once

namespace KVRS::Rendering::terrain_texts {

// A grid size that divides a cell or point index is 0 (an integer division by it would trap).
inline constexpr const char* kZeroGridSize = "{0} must not be 0: the index is divided by it";

// SetToMesh with counters past the capacities ({0} vertices and {1} indices in use, {2} and {3}
// allocated): a generation pass outgrew the arrays, and a mesh of them would be torn.
inline constexpr const char* kColliderOverCapacity =
    "TerrainNativeCollider: {0} vertices and {1} indices exceed the capacity of {2} vertices and "
    "{3} indices";
// An index slot left from an aborted pass: {0} the slot, {1} its vertex id, {2} vertices in use.
inline constexpr const char* kColliderBadIndex =
    "TerrainNativeCollider: index slot {0} holds vertex {1}, not below the {2} vertices in use";
inline constexpr const char* kColliderNotCreated = "TerrainNativeCollider is not created";

}  // namespace KVRS::Rendering::terrain_texts

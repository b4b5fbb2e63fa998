// Level-of-detail queries over the engine's LOD groups and cameras (main thread): how much of
// the screen height a group fills, and which of its levels that selects.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"

namespace KVRS::Rendering {

class LodGroupExtensions {
public:
    // Fraction of the screen height that an object of this size fills at this distance.
    static float DistanceToRelativeHeight(const engine::Camera& camera, float distance, float size);
    static float DistanceToRelativeHeight(float distance, float fieldOfView, float size);
    // size = the largest of the extents (NaN components ignored).
    static float DistanceToRelativeHeight(float distance, float fieldOfView,
                                          const glm::vec3& extents);
    // The largest absolute component of the transform's lossy scale.
    static float GetWorldSpaceScale(const engine::Transform& transform);
    // Throws engine::NullReferenceError when the group is on no object.
    static float GetWorldSpaceSize(const engine::LODGroup& lodGroup);
    // Measured from the group's reference point in world space, the distance divided by the
    // quality settings' LOD bias.
    static float GetRelativeHeight(const engine::LODGroup& lodGroup, const engine::Camera& camera);
    static int GetMaxLOD(const engine::LODGroup& lodGroup);
    // The first level whose transition height the group reaches, else the last level. A missing
    // or destroyed camera falls back to the main camera; with none, level 0.
    static int GetVisibleLOD(const engine::LODGroup& lodGroup, const engine::Camera* camera);
};

}  // namespace KVRS::Rendering

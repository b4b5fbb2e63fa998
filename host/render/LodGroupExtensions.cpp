// LodGroupExtensions: screen-relative heights and the visible level of a LOD group.
#include "host/render/LodGroupExtensions.h"

#include <cmath>

#include "platform/core/Errors.h"
#include "platform/render/QualitySettings.h"

namespace KVRS::Rendering {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// World scale, reference point and camera position are all read through this check, so a component
// without a transform raises an error instead of a null dereference.
const engine::Transform& TransformOf(const engine::Component& component) {
    const engine::Transform* transform = component.transform();
    if (transform == nullptr) {
        throw engine::NullReferenceError("the LOD group is not on an object");
    }
    return *transform;
}

}  // namespace

float LodGroupExtensions::DistanceToRelativeHeight(const engine::Camera& camera, float distance,
                                                   float size) {
    // An orthographic view does not shrink objects with distance, so distance is ignored here:
    // size 2 with an orthographic size of 5 gives 0.2.
    if (camera.orthographic()) {
        return size * 0.5f / camera.orthographicSize();
    }
    return DistanceToRelativeHeight(distance, camera.fieldOfView(), size);
}

float LodGroupExtensions::DistanceToRelativeHeight(float distance, float fieldOfView, float size) {
    // Half the size over half the view height at that distance. With a 90 degree field of view,
    // distance 10 and size 2 this is 1 / (1 * 10) = 0.1.
    return size * 0.5f / (std::tan(fieldOfView * kDegreesToRadians * 0.5f) * distance);
}

float LodGroupExtensions::DistanceToRelativeHeight(float distance, float fieldOfView,
                                                   const glm::vec3& extents) {
    float size = std::fmax(std::fmax(extents.x, extents.y), extents.z);
    return DistanceToRelativeHeight(distance, fieldOfView, size);
}

float LodGroupExtensions::GetWorldSpaceScale(const engine::Transform& transform) {
    engine::Vector3 scale = transform.lossyScale();
    // Absolute values let a mirrored axis count by its magnitude: (-3, 1, 2) gives 3.
    return std::fmax(std::fmax(std::fabs(scale.x), std::fabs(scale.y)), std::fabs(scale.z));
}

float LodGroupExtensions::GetWorldSpaceSize(const engine::LODGroup& lodGroup) {
    return GetWorldSpaceScale(TransformOf(lodGroup)) * lodGroup.size();
}

float LodGroupExtensions::GetRelativeHeight(const engine::LODGroup& lodGroup,
                                            const engine::Camera& camera) {
    engine::Vector3 reference =
        TransformOf(lodGroup).TransformPoint(lodGroup.localReferencePoint());
    float distance = engine::Vector3::Distance(reference, TransformOf(camera).position());
    // A bias of 2 halves the distance and so doubles a perspective height, which keeps finer
    // levels visible further away. An orthographic camera ignores the distance and with it the
    // bias.
    return DistanceToRelativeHeight(camera, distance / engine::QualitySettings::lodBias(),
                                    GetWorldSpaceSize(lodGroup));
}

int LodGroupExtensions::GetMaxLOD(const engine::LODGroup& lodGroup) {
    return lodGroup.lodCount() - 1;
}

int LodGroupExtensions::GetVisibleLOD(const engine::LODGroup& lodGroup,
                                      const engine::Camera* camera) {
    const std::vector<engine::LOD>& lods = lodGroup.GetLODs();
    // The fallback may itself yield no camera, hence the second test below.
    if (!engine::Object::IsAlive(camera)) {
        camera = engine::Camera::main();
    }
    if (camera == nullptr) {
        return 0;
    }
    float height = GetRelativeHeight(lodGroup, *camera);
    // The first match wins, so this relies on levels stored with falling transition heights: with
    // 0.6, 0.3 and 0.1, a height of 0.4 selects level 1.
    for (size_t i = 0; i < lods.size(); ++i) {
        if (lods[i].screenRelativeTransitionHeight <= height) {
            return static_cast<int>(i);
        }
    }
    // Reached when the height is below every threshold or is NaN; a group without levels gives -1.
    return lodGroup.lodCount() - 1;
}

}  // namespace KVRS::Rendering

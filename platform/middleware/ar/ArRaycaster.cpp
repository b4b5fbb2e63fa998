/*
 * Casts a ray from the main camera through a screen point and collects the tracked planes it
 * meets, nearest first. The tracker must sit on the same object as the raycaster; without it or a
 * main camera there are no hits.
 */
#include "platform/middleware/ar/ArRaycaster.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Ray.h"
#include "platform/core/Transform.h"
#include "platform/middleware/ar/ArPlaneTracker.h"
#include "platform/render/Camera.h"

namespace middleware::ar {

bool ArRaycaster::Raycast(engine::Vector2 screenPoint, std::vector<ArRaycastHit>& hits) const {
    hits.clear();
    const engine::Camera* camera = engine::Camera::main();
    const ArPlaneTracker* tracker = GetComponent<ArPlaneTracker>();
    if (camera == nullptr || tracker == nullptr) {
        return false;
    }
    const engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    for (ArPlane* plane : tracker->trackables()) {
        const engine::Transform* placement = plane->transform();
        const engine::Vector3 normal = placement->up();
        const float facing = engine::Vector3::Dot(ray.direction, normal);
        if (std::fabs(facing) < 1e-6f) {
            continue;  // the ray runs along the plane
        }
        // Solves for the ray's meeting point with the endless plane. From height 2 straight down
        // onto a level plane at 0, this is -2 / -1 = 2.
        const float distance =
            engine::Vector3::Dot(placement->position() - ray.origin, normal) / facing;
        // Drops planes behind the origin; the negated form also drops NaN.
        if (!(distance >= 0.0f)) {
            continue;
        }
        const engine::Vector3 point = ray.GetPoint(distance);
        const engine::Vector3 local = placement->InverseTransformPoint(point);
        if (!plane->Contains({local.x, local.z})) {
            continue;
        }
        hits.push_back({{point, placement->rotation()}, distance, engine::HandleOf(plane)});
    }
    // Stable, so planes at equal distance keep the tracker's order.
    std::stable_sort(hits.begin(), hits.end(), [](const ArRaycastHit& a, const ArRaycastHit& b) {
        return a.distance < b.distance;
    });
    return !hits.empty();
}

}  // namespace middleware::ar

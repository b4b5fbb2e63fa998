/*
 * Tests a ray against the mesh bounds of a model's drawables and copies the nearest hits into the
 * caller's slots. The size of `hits` is the capacity, so an empty vector returns 0 at once.
 */
#include "platform/middleware/model2d/Model2DRaycaster.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/model2d/DrawableRenderer.h"
#include "platform/middleware/model2d/Model2D.h"

namespace middleware::model2d {

int32_t Model2DRaycaster::Raycast(const engine::Ray& ray, std::vector<Model2DRaycastHit>& hits,
                                  float maxDistance) const {
    const Model2D* model = GetComponent<Model2D>();
    if (model == nullptr || hits.empty()) {
        return 0;
    }
    std::vector<Model2DRaycastHit> found;
    for (const auto& drawable : model->Drawables()) {
        if (!drawable || !drawable->isActiveAndEnabled()) {
            continue;
        }
        const engine::Transform* place = drawable->transform();
        // Into the drawable's space, where its bounds are a box; the entry point comes back out.
        const engine::Vector3 localOrigin = place->InverseTransformPoint(ray.origin);
        // Subtracting two transformed points cancels the object's position but keeps its rotation
        // and scale in the direction.
        const engine::Vector3 localAhead = place->InverseTransformPoint(ray.origin + ray.direction);
        if ((localAhead - localOrigin).sqrMagnitude() == 0.0f) {
            continue;  // a drawable scaled to nothing
        }
        const engine::Ray local(localOrigin, localAhead - localOrigin);
        float localDistance = 0.0f;
        if (!drawable->meshBounds.IntersectRay(local, localDistance)) {
            continue;
        }
        // Local lengths do not compare between drawables of different scale: under a scale of 2, a
        // local length of 3 is 6 world units. The distance is therefore measured in world space.
        const engine::Vector3 point = place->TransformPoint(local.GetPoint(localDistance));
        const float distance = (point - ray.origin).magnitude();
        if (distance <= maxDistance) {
            found.push_back({drawable, distance, point});
        }
    }
    // All hits are sorted before the cut to the slot count, or a near drawable late in the tree
    // could be lost.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.distance < b.distance; });
    const size_t count = std::min(found.size(), hits.size());
    std::copy_n(found.begin(), count, hits.begin());
    return static_cast<int32_t>(count);
}

}  // namespace middleware::model2d

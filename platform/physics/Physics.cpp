/*
 * Raycasts by testing the ray against each enabled collider in turn, filtering by trigger flag and
 * layer before the costlier shape test, then sorting the hits by distance.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace engine {

std::vector<Collider*>& Physics::Enabled() {
    static std::vector<Collider*> enabled;
    return enabled;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            bool queryTriggers) {
    std::vector<RaycastHit> hits;
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        return hits;
    }
    for (Collider* collider : Enabled()) {
        const SceneObject* object = collider->sceneObject();
        if (object == nullptr || (collider->isTrigger() && !queryTriggers)) {
            continue;
        }
        const int layer = object->layer();
        // Layer 8 needs bit 256 in the mask. The range check must come first, because shifting a
        // 32-bit value by 32 or more is undefined.
        if (layer < 0 || layer > 31 ||
            (static_cast<uint32_t>(layerMask) & (1u << static_cast<uint32_t>(layer))) == 0) {
            continue;
        }
        if (auto hit = collider->Intersect(ray); hit && hit->distance <= maxDistance) {
            hits.push_back({collider, hit->point, hit->normal, hit->distance, hit->textureCoord,
                            hit->triangleIndex});
        }
    }
    // The stable sort keeps hits at equal distance in the order of Enabled(), so Raycast returns
    // the collider listed earlier.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      bool queryTriggers) {
    // Using the full sorted list makes both queries apply the same filters.
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask, queryTriggers);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

}  // namespace engine

/*
 * Keeps handles to the simulated planes and creates and destroys the scene objects that carry
 * them. Planes can also be destroyed elsewhere, so reads skip dead handles and the next AddPlane
 * drops them from the list.
 */
#include "platform/middleware/ar/ArPlaneTracker.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace middleware::ar {

std::vector<ArPlane*> ArPlaneTracker::trackables() const {
    std::vector<ArPlane*> planes;
    for (const auto& plane : planes_) {
        if (ArPlane* alive = plane.get(); alive != nullptr && alive->sceneObject() != nullptr) {
            planes.push_back(alive);
        }
    }
    return planes;
}

int32_t ArPlaneTracker::trackablesCount() const {
    return static_cast<int32_t>(trackables().size());
}

ArPlane* ArPlaneTracker::AddPlane(const engine::Vector3& position,
                                  const engine::Quaternion& rotation,
                                  std::vector<engine::Vector2> outline) {
    std::erase_if(planes_, [](const engine::Handle<ArPlane>& plane) { return !plane.alive(); });
    auto object = engine::SceneObject::Create("ARPlane");
    // The parent is set first because the pose is a world pose, which a later change of parent
    // could disturb.
    object->transform()->SetParent(transform(), false);
    object->transform()->SetPositionAndRotation(position, rotation);
    auto* plane = object->AddComponent<ArPlane>();
    plane->set_outline(std::move(outline));
    object->SetActive(true);
    planes_.push_back(engine::HandleOf(plane));
    return plane;
}

void ArPlaneTracker::RemovePlane(ArPlane* plane) {
    // Matches by pointer value; a plane that is not tracked is left alone.
    const auto it = std::find_if(planes_.begin(), planes_.end(),
                                 [&](const auto& tracked) { return tracked.raw() == plane; });
    if (it == planes_.end()) {
        return;
    }
    // Copied because the erase invalidates the iterator, and the list is already up to date when
    // the object is destroyed.
    const engine::Handle<ArPlane> removed = *it;
    planes_.erase(it);
    if (engine::SceneObject* object = removed.alive() ? removed->sceneObject() : nullptr) {
        engine::Object::DestroyImmediate(object);
    }
}

}  // namespace middleware::ar

/*
 * Casts a ray from the camera on its own object through the pointer position and reports the
 * colliders met. The camera supplies the ray, its length and part of the layer filter, so without
 * one Raycast adds nothing. Results are appended to the caller's list, which may already hold
 * entries.
 */
#include "platform/ui/PhysicsRaycaster.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/JsonFields.h"

namespace engine {

int32_t PhysicsRaycaster::finalEventMask() const {
    const Camera* camera = eventCamera();
    // A layer must be set in both masks: 0110 and 0011 leave 0010. Without a camera the event mask
    // stands alone.
    return camera != nullptr ? camera->cullingMask() & event_mask_ : event_mask_;
}

Camera* PhysicsRaycaster::eventCamera() const {
    return GetComponent<Camera>();
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
    Camera* camera = eventCamera();
    if (camera == nullptr) {
        return;
    }
    const Ray ray = camera->ScreenPointToRay(Vector3(eventData.position.x, eventData.position.y));
    // The clip range measured along the ray: the view axis shortens it by the ray's slant.
    const float along = std::fabs(Vector3::Dot(ray.direction, camera->transform()->forward()));
    const float range = camera->farClipPlane() - camera->nearClipPlane();
    // A ray whose direction has a dot product of 0.5 with forward needs 200 units to cover a depth
    // of 100. A perpendicular ray gives 0 and would divide by zero, so it gets no limit.
    const float maxDistance = along > 0.0f ? range / along : Physics::kInfinity;
    const std::vector<RaycastHit> hits =
        Physics::RaycastAll(ray, maxDistance, finalEventMask(), true);
    for (const RaycastHit& hit : hits) {
        RaycastResult result;
        result.gameObject = HandleOf(hit.collider->sceneObject());
        result.module = HandleOf(static_cast<BaseRaycaster*>(this));
        result.distance = hit.distance;
        // Counts on from entries already in the list, so the index is the result's place in it.
        result.index = static_cast<float>(results.size());
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = eventData.position;
        results.push_back(std::move(result));
    }
}

void PhysicsRaycaster::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "PhysicsRaycaster");
    // Starts from the current mask, and event_mask_ is written only when ReadInt reports a value.
    int mask = event_mask_;
    if (ui_detail::ReadInt(fields, "eventMask", mask)) {
        event_mask_ = mask;
    }
}

nlohmann::json PhysicsRaycaster::SaveFields() const {
    return {{"eventMask", event_mask_}};
}

}  // namespace engine

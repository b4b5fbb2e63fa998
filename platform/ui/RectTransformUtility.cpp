/*
 * Casts screen points onto the plane of a rect and mirrors rect layouts inside their parents. The
 * point tests are a chain: containment asks for the local point, which asks for the world point,
 * which meets the screen ray with the plane, so a ray that misses makes the whole chain return
 * false. The class keeps no state between calls, and the conversions zero their output before they
 * try.
 */
#include "platform/ui/RectTransformUtility.h"

#include "platform/core/Errors.h"
#include "platform/core/Plane.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(Camera* camera, const Vector2& screenPoint) {
    if (camera != nullptr) {
        return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    }
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3::forward);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              Camera* camera, Vector3& worldPoint) {
    worldPoint = Vector3::zero;
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    // The plane goes through the rect's pivot and faces back along its local z. Without a camera,
    // an unrotated rect at z 0 is met at distance 100, since the ray starts at z -100.
    const Plane plane(rect.rotation() * Vector3::back, rect.position());
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance)) {
        return false;
    }
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              Camera* camera, Vector2& localPoint) {
    localPoint = Vector2::zero;
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        return false;
    }
    localPoint = Vector2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vector2& screenPoint,
                                                        Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera* camera, const Vector3& worldPoint) {
    if (camera == nullptr) {
        return Vector2(worldPoint);
    }
    return Vector2(camera->WorldToScreenPoint(worldPoint));
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform& rect, int axis, bool keepPositioning,
                                            bool recursive) {
    if (axis != 0 && axis != 1) {
        throw ArgumentError("a layout flips on axis 0 or 1");
    }
    // Children are flipped with keepPositioning false even when this rect keeps its own place, so
    // the contents mirror inside an unmoved frame. A child that is not a RectTransform is skipped
    // with everything below it.
    if (recursive) {
        for (int i = 0; i < rect.childCount(); ++i) {
            if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i))) {
                FlipLayoutOnAxis(*child, axis, false, true);
            }
        }
    }
    if (keepPositioning) {
        return;
    }
    Vector2 pivot = rect.pivot();
    pivot[axis] = 1.0f - pivot[axis];
    rect.set_pivot(pivot);
    Vector2 position = rect.anchoredPosition();
    position[axis] = -position[axis];
    rect.set_anchoredPosition(position);
    // Mirroring swaps the roles of the anchors: 0.1 to 0.3 becomes 0.7 to 0.9. The old minimum is
    // saved because it is overwritten before the maximum is derived from it.
    Vector2 anchorMin = rect.anchorMin();
    Vector2 anchorMax = rect.anchorMax();
    const float lower = anchorMin[axis];
    anchorMin[axis] = 1.0f - anchorMax[axis];
    anchorMax[axis] = 1.0f - lower;
    rect.set_anchorMin(anchorMin);
    rect.set_anchorMax(anchorMax);
}

}  // namespace engine

// Conversions between screen points and rects: a screen point (pixels, origin bottom-left) is
// cast through the event camera (straight along +z for overlay canvases, which pass no camera)
// onto the rect's plane.
#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The ray through a screen point: the camera's, or from (x, y, -100) along +z without one.
    static Ray ScreenPointToRay(Camera* camera, const Vector2& screenPoint);
    // The point in the rect's local plane under the screen point; false (and zero) when the ray
    // runs parallel to the plane or meets it behind its origin.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint, Camera* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint, Camera* camera,
                                                   Vector3& worldPoint);
    // Whether the screen point falls inside the rect (lower edges included, upper excluded).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             Camera* camera);
    // The screen point of a world point: the camera's projection, or x and y as they are.
    static Vector2 WorldToScreenPoint(Camera* camera, const Vector3& worldPoint);
    // Mirrors a layout on one axis (0: x, 1: y) inside its parent: pivot, anchored position and
    // anchors. With keepPositioning the rect itself stays as it is; with recursive every rect
    // below it is mirrored too.
    static void FlipLayoutOnAxis(RectTransform& rect, int axis, bool keepPositioning,
                                 bool recursive);
};

}  // namespace engine

// The widgets' conversion of a screen point into a rect's local plane, shared by the scripts'
// utility library (LuaHelper.ScreenToLocal) and the click effect, so both convert alike.
#pragma once

#include "platform/core/Vector2.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace ui_points {

// The screen point (pixels, origin bottom-left) in the rect's local plane as seen through the
// camera (none: an overlay canvas); (0, 0) when the point cannot be projected onto that plane.
// A missing (null or destroyed) rect raises the platform's missing-object error.
engine::Vector2 ScreenToLocal(engine::RectTransform* rect, const engine::Vector2& screenPoint,
                              engine::Camera* camera);

}  // namespace ui_points

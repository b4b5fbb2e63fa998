// A component that can veto a raycast hit on its object or below it (canvas groups, masks).
#pragma once

#include "platform/core/Vector2.h"

namespace engine {

class Camera;

struct ICanvasRaycastFilter {
    virtual ~ICanvasRaycastFilter() = default;
    // False when a hit at this screen point must not count.
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const = 0;
};

}  // namespace engine

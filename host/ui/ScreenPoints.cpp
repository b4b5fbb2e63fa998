/*
 * Wraps the toolkit's screen-to-rect projection: a missing rect throws before it is tried, while a
 * failed projection becomes the local origin.
 */
#include "host/ui/ScreenPoints.h"

#include "platform/core/Errors.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace ui_points {

engine::Vector2 ScreenToLocal(engine::RectTransform* rect, const engine::Vector2& screenPoint,
                              engine::Camera* camera) {
    if (rect == nullptr || rect->IsDestroyed()) {
        throw engine::NullReferenceError();
    }
    engine::Vector2 local;
    // Callers cannot tell a failed projection from a real hit at (0, 0).
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint,
                                                                          camera, local)) {
        return engine::Vector2(0.0f, 0.0f);
    }
    return local;
}

}  // namespace ui_points

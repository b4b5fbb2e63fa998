/*
 * Limits the touches on an element to the shape of its collider. Awake must run before the first
 * test, since it takes both handles from the object; each test resolves them again and so notices
 * when either has gone.
 */
#include "host/ui/graphics/Collider2DFilter.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/RectTransformUtility.h"

void Collider2DFilter::Register() {
    engine::ComponentRegistry::Register<Collider2DFilter>(kTypeName);
}

void Collider2DFilter::Awake() {
    myCollider = engine::HandleOf(GetComponent<engine::Collider2D>());
    // On an object with a plain transform the cast gives null, and the filter then rejects each
    // touch.
    rectTransform = engine::HandleOf(dynamic_cast<engine::RectTransform*>(transform()));
}

bool Collider2DFilter::IsRaycastLocationValid(const engine::Vector2& screenPoint,
                                              engine::Camera* eventCamera) const {
    const engine::RectTransform* rect = rectTransform.get();
    engine::Collider2D* collider = myCollider.get();
    engine::Vector3 world;
    if (rect == nullptr || collider == nullptr ||
        !engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint,
                                                                          eventCamera, world)) {
        return false;
    }
    return collider->OverlapPoint({world.x, world.y});
}

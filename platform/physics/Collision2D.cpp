/*
 * Looks up the other side's object and transform through the collider handle on each call, giving
 * null once the handle is empty.
 */
#include "platform/physics/Collision2D.h"

#include "platform/physics/Collider2D.h"

namespace engine {

SceneObject* Collision2D::sceneObject() const {
    const Collider2D* other = collider.get();
    return other != nullptr ? other->sceneObject() : nullptr;
}

Transform* Collision2D::transform() const {
    const Collider2D* other = collider.get();
    return other != nullptr ? other->transform() : nullptr;
}

}  // namespace engine

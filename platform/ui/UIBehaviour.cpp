/*
 * Finds an object's rect by a checked downcast of its transform.
 */
#include "platform/ui/UIBehaviour.h"

#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

}  // namespace engine

// The get-or-add lookup that the host's libraries share: below the utility library, so that the
// interface library, which the utility library links, uses the same code.
#pragma once

#include "platform/core/SceneObject.h"

namespace engine {

// The first live component of type T on `object`, added when there is none.
template <class T>
T* GetOrAddComponent(SceneObject& object) {
    if (T* found = object.GetComponent<T>()) {
        return found;
    }
    return object.AddComponent<T>();
}

}  // namespace engine

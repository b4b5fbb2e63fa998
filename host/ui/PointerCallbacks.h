// Callback kinds of the per-object pointer events, declared once until the typed callback rows
// replace them.
#pragma once

#include "platform/core/Callback.h"

namespace engine {
class SceneObject;
class PointerEventData;
}  // namespace engine

// The listener's own object and the pointer event record.
using EventTriggerListener_PointerCall =
    engine::Callback<void(engine::SceneObject*, engine::PointerEventData*)>;

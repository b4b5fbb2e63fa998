// Relays of the per-object pointer events.
#include "host/ui/EventTriggerListener.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace {
constexpr const char* kEndDragPrefix = "OnEndDrag:";
}

void EventTriggerListener::OnEndDrag(engine::PointerEventData& eventData) {
    if (onEndDrag.empty()) {
        return;
    }
    try {
        onEndDrag.Invoke(sceneObject(), &eventData);
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string(kEndDragPrefix) + error.what());
    }
}

void EventTriggerListener::OnDestroy() {
    RemoveDragEndFunc();
}

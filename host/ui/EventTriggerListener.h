// The per-object relay of pointer events to script callbacks. So far only the end of a drag is
// relayed; the other events follow with the rest of the per-object pointer events.
#pragma once

#include "host/ui/PointerCallbacks.h"
#include "platform/ui/EventTrigger.h"

class EventTriggerListener : public engine::EventTrigger {
public:
    EventTriggerListener_PointerCall onEndDrag;

    void AddDragEndFunc(EventTriggerListener_PointerCall callback) {
        onEndDrag = std::move(callback);
    }
    void RemoveDragEndFunc() { onEndDrag = EventTriggerListener_PointerCall(); }

    // Runs onEndDrag with this object and the record; a failure of the callback is logged as a
    // warning ("OnEndDrag:" and its text) and the event counts as handled.
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDestroy() override;
};

// The per-object relay of pointer, drag, drop, scroll, selection and move events to scripts:
// one replaceable callback per event, run with the listener's own object and the event record.
// A failing callback is logged as a warning through the script runtime's logger (the handler's
// prefix, then the failure's text) and the event counts as handled. Deselect, submit and cancel
// keep the base trigger's entries.
#pragma once

#include "host/ui/PointerCallbacks.h"
#include "platform/ui/EventTrigger.h"

class EventTriggerListener : public engine::EventTrigger {
public:
    static constexpr const char* kTypeName = "EventTriggerListener";

    // Registers the component type for scenes and templates.
    static void Register();
    // The object's listener, added when it has none.
    static EventTriggerListener* Get(engine::SceneObject* go);

    EventTriggerListener_PointerCall onPointerEnter;
    EventTriggerListener_PointerCall onPointerExit;
    EventTriggerListener_PointerCall onPointerDown;
    EventTriggerListener_PointerCall onPointerUp;
    EventTriggerListener_PointerCall onPointerClick;
    EventTriggerListener_PointerCall onInitializePotentialDrag;
    EventTriggerListener_PointerCall onBeginDrag;
    EventTriggerListener_PointerCall onDrag;
    EventTriggerListener_PointerCall onEndDrag;
    EventTriggerListener_PointerCall onDrop;
    EventTriggerListener_PointerCall onScroll;
    EventTriggerListener_SelectCall onSelect;
    EventTriggerListener_SelectCall onUpdateSelect;
    EventTriggerListener_MoveCall onMove;

    // Setters replace the event's callback (one per event); clearers empty it.
    void AddPointEnterFunc(EventTriggerListener_PointerCall callback);
    void RemovePointEnterFunc();
    void AddPointExitFunc(EventTriggerListener_PointerCall callback);
    void RemovePointExitFunc();
    void AddPointDownFunc(EventTriggerListener_PointerCall callback);
    void RemovePointDownFunc();
    void AddPointUpFunc(EventTriggerListener_PointerCall callback);
    void RemovePointUpFunc();
    void AddPointClickFunc(EventTriggerListener_PointerCall callback);
    void RemovePointClickFunc();
    void AddCheckDragFunc(EventTriggerListener_PointerCall callback);
    void RemoveCheckDragFunc();
    void AddBeginDragFunc(EventTriggerListener_PointerCall callback);
    void RemoveBeginDragFunc();
    void AddDragFunc(EventTriggerListener_PointerCall callback);
    void RemoveDragFunc();
    void AddDragEndFunc(EventTriggerListener_PointerCall callback);
    void RemoveDragEndFunc();
    void AddDropFunc(EventTriggerListener_PointerCall callback);
    void RemoveDropFunc();
    void AddScrollFunc(EventTriggerListener_PointerCall callback);
    void RemoveScrollFunc();
    void AddSelectFunc(EventTriggerListener_SelectCall callback);
    void RemoveSelectFunc();
    void AddUpdateSelectFunc(EventTriggerListener_SelectCall callback);
    void RemoveUpdateSelectFunc();
    void AddMoveFunc(EventTriggerListener_MoveCall callback);
    void RemoveMoveFunc();
    // Empties all 14 callbacks.
    void ClearEvents();

    // The relays; the event system calls them, and scripts may too, to simulate an event.
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnSelect(engine::BaseEventData& eventData) override;
    void OnScroll(engine::PointerEventData& eventData) override;
    void OnMove(engine::AxisEventData& eventData) override;
    void OnUpdateSelected(engine::BaseEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void OnDestroy() override;

private:
    template <class Call, class Record>
    void Relay(const Call& callback, const char* prefix, Record& eventData);
};

/*
 * Turns each incoming event into calls on the configured entries. Every handler here does one
 * thing: it pairs its event with the matching EventTriggerType and passes the record on to
 * Execute, which walks the list. The record travels by reference, so a callback's changes to it
 * are seen by later entries and by the sender.
 */
#include "platform/ui/EventTrigger.h"

namespace engine {

// Entries with a matching id run in list order, so two PointerClick entries both run, and one
// whose callback is null is skipped. The copied entries share ownership of their callbacks: an
// entry removed during the run still fires this time, and one added waits for the next event.
void EventTrigger::Execute(EventTriggerType id, BaseEventData& eventData) {
    const auto entries = triggers_;  // a callback may change the list
    for (const Entry& entry : entries) {
        if (entry.eventID == id && entry.callback) {
            entry.callback->Invoke(eventData);
        }
    }
}

void EventTrigger::OnPointerEnter(PointerEventData& e) {
    Execute(EventTriggerType::PointerEnter, e);
}
void EventTrigger::OnPointerExit(PointerEventData& e) {
    Execute(EventTriggerType::PointerExit, e);
}
void EventTrigger::OnDrag(PointerEventData& e) {
    Execute(EventTriggerType::Drag, e);
}
void EventTrigger::OnDrop(PointerEventData& e) {
    Execute(EventTriggerType::Drop, e);
}
void EventTrigger::OnPointerDown(PointerEventData& e) {
    Execute(EventTriggerType::PointerDown, e);
}
void EventTrigger::OnPointerUp(PointerEventData& e) {
    Execute(EventTriggerType::PointerUp, e);
}
void EventTrigger::OnPointerClick(PointerEventData& e) {
    Execute(EventTriggerType::PointerClick, e);
}
void EventTrigger::OnSelect(BaseEventData& e) {
    Execute(EventTriggerType::Select, e);
}
void EventTrigger::OnDeselect(BaseEventData& e) {
    Execute(EventTriggerType::Deselect, e);
}
void EventTrigger::OnScroll(PointerEventData& e) {
    Execute(EventTriggerType::Scroll, e);
}
void EventTrigger::OnMove(AxisEventData& e) {
    Execute(EventTriggerType::Move, e);
}
void EventTrigger::OnUpdateSelected(BaseEventData& e) {
    Execute(EventTriggerType::UpdateSelected, e);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData& e) {
    Execute(EventTriggerType::InitializePotentialDrag, e);
}
void EventTrigger::OnBeginDrag(PointerEventData& e) {
    Execute(EventTriggerType::BeginDrag, e);
}
void EventTrigger::OnEndDrag(PointerEventData& e) {
    Execute(EventTriggerType::EndDrag, e);
}
void EventTrigger::OnSubmit(BaseEventData& e) {
    Execute(EventTriggerType::Submit, e);
}
void EventTrigger::OnCancel(BaseEventData& e) {
    Execute(EventTriggerType::Cancel, e);
}

}  // namespace engine

/*
 * Runs the toolkit's own handling first on a press, a drag start and a release, then invokes the
 * matching action if one is set. A press that turns into a drag can therefore invoke the start
 * action twice, and its finish the end action twice, so listeners must bear repeats.
 */
#include "host/ui/LScrollBar.h"

#include "platform/core/ComponentRegistry.h"

void LScrollBar::Register() {
    engine::ComponentRegistry::Register<LScrollBar>(kTypeName);
}

void LScrollBar::OnBeginDrag(engine::PointerEventData& eventData) {
    Scrollbar::OnBeginDrag(eventData);
    if (!TriggerOnBeginDrag.empty()) {
        TriggerOnBeginDrag.Invoke();
    }
}

void LScrollBar::OnPointerDown(engine::PointerEventData& eventData) {
    Scrollbar::OnPointerDown(eventData);
    if (!TriggerOnBeginDrag.empty()) {
        TriggerOnBeginDrag.Invoke();
    }
}

void LScrollBar::OnPointerUp(engine::PointerEventData& eventData) {
    Scrollbar::OnPointerUp(eventData);
    if (!TriggerOnEndDrag.empty()) {
        TriggerOnEndDrag.Invoke();
    }
}

void LScrollBar::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;  // the bar's own end-of-drag handling is not run, as the control asks
    if (!TriggerOnEndDrag.empty()) {
        TriggerOnEndDrag.Invoke();
    }
}

void LScrollBar::OnDestroy() {
    // Dropped first, so no listener is called during the base teardown.
    TriggerOnBeginDrag = {};
    TriggerOnEndDrag = {};
    Scrollbar::OnDestroy();
}

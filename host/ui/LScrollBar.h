// The toolkit's scroll bar that also tells the start and end of its own drags (a press counts
// as a start, a release as an end), so a list driven by the bar can pause its own moves.
#pragma once

#include "host/callbacks/CallbackTypes.h"
#include "platform/ui/Scrollbar.h"

class LScrollBar : public engine::Scrollbar {
public:
    static constexpr const char* kTypeName = "LScrollBar";
    // Registers the component type for scenes and templates (the scroll bar's fields).
    static void Register();

    callbacks::System_Action TriggerOnBeginDrag;
    callbacks::System_Action TriggerOnEndDrag;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDestroy() override;
};

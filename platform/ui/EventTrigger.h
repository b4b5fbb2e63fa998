// A component that receives every event the event system sends to its object and runs the
// entries set up for each kind. Components that relay events elsewhere derive from it and
// override the handlers they relay.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace engine {

// The values are written out, so moving a line does not renumber the others. They do not follow
// the order of the handlers below: Drag is 5 although OnDrag is declared third, so a value must
// not be used as a handler's position.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Implements the handler interface of every EventTriggerType, so an enabled trigger counts as a
// receiver of each kind even when its list is empty. ExecuteEvents::ExecuteHierarchy therefore
// stops bubbling at its object, and ancestors do not get the event.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IScrollHandler,
                     public IMoveHandler,
                     public IUpdateSelectedHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IEndDragHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    // Listeners get the base record; one that needs pointer or axis data must cast it to the
    // derived kind.
    class TriggerEvent : public Event<void(BaseEventData&)> {};
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        // Each new entry starts with an event of its own, but copying an entry shares it: a
        // listener added through the copy is also run by the original.
        std::shared_ptr<TriggerEvent> callback = std::make_shared<TriggerEvent>();
    };

    // Gives the live list for editing; changes made from inside a callback take effect with the
    // next event.
    std::vector<Entry>& triggers() { return triggers_; }
    const std::vector<Entry>& triggers() const { return triggers_; }

    // The handlers, in the engine's slot order; each runs the entries of its kind.
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnDrop(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

private:
    // Private, so a derived class that overrides a handler reaches the entries by calling
    // EventTrigger's version of that handler.
    void Execute(EventTriggerType id, BaseEventData& eventData);

    std::vector<Entry> triggers_;
};

}  // namespace engine

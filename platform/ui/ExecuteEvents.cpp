/*
 * Adapts the untyped event record to the typed call of each handler interface. Because all these
 * functions share one shape, the Execute template can take any of them as its functor and needs no
 * knowledge of record kinds. Pointer and move events pass through Checked first, while selection,
 * submit and cancel events take the base record as it is.
 */
#include "platform/ui/ExecuteEvents.h"

#include <typeinfo>

#include "platform/core/Errors.h"

namespace engine {
namespace {

// Casts through a pointer, so a mismatch gives null and ends in an ArgumentError naming both types
// instead of a bare bad_cast. For example, a plain BaseEventData sent to pointerClickHandler
// throws here, before OnPointerClick is entered. The returned reference is the caller's own
// record, not a copy.
template <class T>
T& Checked(BaseEventData& data) {
    if (auto* typed = dynamic_cast<T*>(&data)) {
        return *typed;
    }
    throw ArgumentError(std::string("event record of the wrong kind: expected ") +
                        typeid(T).name() + ", got " + typeid(data).name());
}

}  // namespace

void ExecuteEvents::pointerEnterHandler(IPointerEnterHandler& h, BaseEventData& d) {
    h.OnPointerEnter(Checked<PointerEventData>(d));
}
void ExecuteEvents::pointerExitHandler(IPointerExitHandler& h, BaseEventData& d) {
    h.OnPointerExit(Checked<PointerEventData>(d));
}
void ExecuteEvents::pointerDownHandler(IPointerDownHandler& h, BaseEventData& d) {
    h.OnPointerDown(Checked<PointerEventData>(d));
}
void ExecuteEvents::pointerUpHandler(IPointerUpHandler& h, BaseEventData& d) {
    h.OnPointerUp(Checked<PointerEventData>(d));
}
void ExecuteEvents::pointerClickHandler(IPointerClickHandler& h, BaseEventData& d) {
    h.OnPointerClick(Checked<PointerEventData>(d));
}
void ExecuteEvents::initializePotentialDrag(IInitializePotentialDragHandler& h, BaseEventData& d) {
    h.OnInitializePotentialDrag(Checked<PointerEventData>(d));
}
void ExecuteEvents::beginDragHandler(IBeginDragHandler& h, BaseEventData& d) {
    h.OnBeginDrag(Checked<PointerEventData>(d));
}
void ExecuteEvents::dragHandler(IDragHandler& h, BaseEventData& d) {
    h.OnDrag(Checked<PointerEventData>(d));
}
void ExecuteEvents::endDragHandler(IEndDragHandler& h, BaseEventData& d) {
    h.OnEndDrag(Checked<PointerEventData>(d));
}
void ExecuteEvents::dropHandler(IDropHandler& h, BaseEventData& d) {
    h.OnDrop(Checked<PointerEventData>(d));
}
void ExecuteEvents::scrollHandler(IScrollHandler& h, BaseEventData& d) {
    h.OnScroll(Checked<PointerEventData>(d));
}
// No check is needed, since OnSelect takes the base record and any derived kind fits.
void ExecuteEvents::selectHandler(ISelectHandler& h, BaseEventData& d) {
    h.OnSelect(d);
}
void ExecuteEvents::deselectHandler(IDeselectHandler& h, BaseEventData& d) {
    h.OnDeselect(d);
}
void ExecuteEvents::updateSelectedHandler(IUpdateSelectedHandler& h, BaseEventData& d) {
    h.OnUpdateSelected(d);
}
// The one function that needs an AxisEventData; a pointer record is rejected here.
void ExecuteEvents::moveHandler(IMoveHandler& h, BaseEventData& d) {
    h.OnMove(Checked<AxisEventData>(d));
}
void ExecuteEvents::submitHandler(ISubmitHandler& h, BaseEventData& d) {
    h.OnSubmit(d);
}
void ExecuteEvents::cancelHandler(ICancelHandler& h, BaseEventData& d) {
    h.OnCancel(d);
}

}  // namespace engine

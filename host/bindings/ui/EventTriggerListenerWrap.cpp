// The pointer relay's script table: the 14 setters and clearers by event, the relays under the
// event system's handler names (a script may call them to simulate an event) and onMove.
#include "host/bindings/ui/WidgetWraps.h"
#include "host/ui/EventTriggerListener.h"
#include "platform/lua/LuaBinding.h"

// Each event takes three entries: an Add function, a Remove function and a relay, 14 of each. A
// new event needs all three, or scripts could set a callback they cannot clear or simulate.
// ClearEvents stands apart as a single call without an event in its name.
void EventTriggerListenerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using L = EventTriggerListener;
    // The naming is not uniform across the three groups, so search for all forms when changing an
    // event: AddPointClickFunc goes with OnPointerClick, AddDragEndFunc with OnEndDrag, and
    // AddUpdateSelectFunc with OnUpdateSelected. OnMove and onMove are different keys, because Lua
    // names are case-sensitive: the first is the relay method, the second a field. Assigning
    // onMove writes that field without going through AddMoveFunc. The base, engine::EventTrigger,
    // has its own table in engine, which may be registered before or after this one.
    Class<L, engine::EventTrigger>(state, "EventTriggerListener")
        .Function<Fn<&L::Get>>("Get")
        .Function<Fn<&L::RemovePointClickFunc>>("RemovePointClickFunc")
        .Function<Fn<&L::RemovePointDownFunc>>("RemovePointDownFunc")
        .Function<Fn<&L::RemovePointEnterFunc>>("RemovePointEnterFunc")
        .Function<Fn<&L::RemovePointExitFunc>>("RemovePointExitFunc")
        .Function<Fn<&L::RemovePointUpFunc>>("RemovePointUpFunc")
        .Function<Fn<&L::RemoveCheckDragFunc>>("RemoveCheckDragFunc")
        .Function<Fn<&L::RemoveBeginDragFunc>>("RemoveBeginDragFunc")
        .Function<Fn<&L::RemoveDragFunc>>("RemoveDragFunc")
        .Function<Fn<&L::RemoveDragEndFunc>>("RemoveDragEndFunc")
        .Function<Fn<&L::RemoveDropFunc>>("RemoveDropFunc")
        .Function<Fn<&L::RemoveScrollFunc>>("RemoveScrollFunc")
        .Function<Fn<&L::RemoveSelectFunc>>("RemoveSelectFunc")
        .Function<Fn<&L::RemoveUpdateSelectFunc>>("RemoveUpdateSelectFunc")
        .Function<Fn<&L::RemoveMoveFunc>>("RemoveMoveFunc")
        .Function<Fn<&L::AddPointClickFunc>>("AddPointClickFunc")
        .Function<Fn<&L::AddPointDownFunc>>("AddPointDownFunc")
        .Function<Fn<&L::AddPointEnterFunc>>("AddPointEnterFunc")
        .Function<Fn<&L::AddPointExitFunc>>("AddPointExitFunc")
        .Function<Fn<&L::AddPointUpFunc>>("AddPointUpFunc")
        .Function<Fn<&L::AddCheckDragFunc>>("AddCheckDragFunc")
        .Function<Fn<&L::AddBeginDragFunc>>("AddBeginDragFunc")
        .Function<Fn<&L::AddDragFunc>>("AddDragFunc")
        .Function<Fn<&L::AddDragEndFunc>>("AddDragEndFunc")
        .Function<Fn<&L::AddDropFunc>>("AddDropFunc")
        .Function<Fn<&L::AddScrollFunc>>("AddScrollFunc")
        .Function<Fn<&L::AddSelectFunc>>("AddSelectFunc")
        .Function<Fn<&L::AddUpdateSelectFunc>>("AddUpdateSelectFunc")
        .Function<Fn<&L::AddMoveFunc>>("AddMoveFunc")
        .Function<Fn<&L::ClearEvents>>("ClearEvents")
        .Function<Fn<&L::OnPointerClick>>("OnPointerClick")
        .Function<Fn<&L::OnPointerEnter>>("OnPointerEnter")
        .Function<Fn<&L::OnPointerExit>>("OnPointerExit")
        .Function<Fn<&L::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&L::OnPointerUp>>("OnPointerUp")
        .Function<Fn<&L::OnInitializePotentialDrag>>("OnInitializePotentialDrag")
        .Function<Fn<&L::OnBeginDrag>>("OnBeginDrag")
        .Function<Fn<&L::OnDrag>>("OnDrag")
        .Function<Fn<&L::OnEndDrag>>("OnEndDrag")
        .Function<Fn<&L::OnDrop>>("OnDrop")
        .Function<Fn<&L::OnScroll>>("OnScroll")
        .Function<Fn<&L::OnMove>>("OnMove")
        .Function<Fn<&L::OnSelect>>("OnSelect")
        .Function<Fn<&L::OnUpdateSelected>>("OnUpdateSelected")
        .Eq()
        .ToString()
        .Field<&L::onMove>("onMove")
        .End();
}

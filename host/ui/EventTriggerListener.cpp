/*
 * Forwards UI events to one replaceable callback each. A caller fetches the listener with Get and
 * stores callbacks through the Add methods; each event handler then hands its callback field, a
 * log prefix and the event record to Relay, which invokes the callback and turns failures into
 * warnings. Setting a callback twice keeps the later one, and an empty field makes its event do
 * nothing here.
 */
#include "host/ui/EventTriggerListener.h"

#include <exception>
#include <string>

#include "host/ui/WidgetTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"

namespace {

// The failure's message, then the script's traceback on its own lines when it carries one.
std::string FailureText(const std::exception& failure) {
    std::string text = failure.what();
    // Relay catches by the std::exception base, so the cast recovers a script error and its
    // traceback. Message "bad index" with traceback "main:3" gives two lines; an empty traceback
    // adds no blank line.
    if (const auto* script = dynamic_cast<const engine::LuaException*>(&failure)) {
        if (!script->traceback().empty()) {
            text += "\n" + script->traceback();
        }
    }
    return text;
}

}  // namespace

void EventTriggerListener::Register() {
    engine::ComponentRegistry::Register<EventTriggerListener>(kTypeName);
}

// Repeated calls for one object return the same component, so callers that share an object also
// share its callback fields. An object that is not alive raises NullReferenceError before anything
// is added.
EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* go) {
    if (!engine::Object::IsAlive(go)) {
        throw engine::NullReferenceError();
    }
    auto* listener = go->GetComponent<EventTriggerListener>();
    return listener != nullptr ? listener : go->AddComponent<EventTriggerListener>();
}

// The common path of the 14 handlers. Call and Record are deduced from the field and the event, so
// pointer, select and move callbacks share one body. The template can be defined here rather than
// in the header because it is private and its users are in this file.
template <class Call, class Record>
void EventTriggerListener::Relay(const Call& callback, const char* prefix, Record& eventData) {
    if (callback.empty()) {
        return;
    }
    try {
        // The callback gets the object this component sits on, so one script function can serve
        // several objects and tell them apart.
        callback.Invoke(engine::HandleOf(sceneObject()).shared(), engine::RecordOf(eventData));
    } catch (const std::exception& failure) {
        // The exception stops here and the handler returns normally to its caller. Only types
        // derived from std::exception are caught.
        engine::LuaLog::Warning(std::string(prefix) + FailureText(failure));
    }
}

// clang-format off
void EventTriggerListener::AddPointEnterFunc(EventTriggerListener_PointerCall callback) { onPointerEnter = std::move(callback); }
// Assigning an empty callback drops the stored one; Relay then returns before it builds any
// handle.
void EventTriggerListener::RemovePointEnterFunc() { onPointerEnter = {}; }
void EventTriggerListener::AddPointExitFunc(EventTriggerListener_PointerCall callback) { onPointerExit = std::move(callback); }
void EventTriggerListener::RemovePointExitFunc() { onPointerExit = {}; }
void EventTriggerListener::AddPointDownFunc(EventTriggerListener_PointerCall callback) { onPointerDown = std::move(callback); }
void EventTriggerListener::RemovePointDownFunc() { onPointerDown = {}; }
void EventTriggerListener::AddPointUpFunc(EventTriggerListener_PointerCall callback) { onPointerUp = std::move(callback); }
void EventTriggerListener::RemovePointUpFunc() { onPointerUp = {}; }
void EventTriggerListener::AddPointClickFunc(EventTriggerListener_PointerCall callback) { onPointerClick = std::move(callback); }
void EventTriggerListener::RemovePointClickFunc() { onPointerClick = {}; }
// The names differ: this callback runs from OnInitializePotentialDrag, not from OnBeginDrag.
void EventTriggerListener::AddCheckDragFunc(EventTriggerListener_PointerCall callback) { onInitializePotentialDrag = std::move(callback); }
void EventTriggerListener::RemoveCheckDragFunc() { onInitializePotentialDrag = {}; }
void EventTriggerListener::AddBeginDragFunc(EventTriggerListener_PointerCall callback) { onBeginDrag = std::move(callback); }
void EventTriggerListener::RemoveBeginDragFunc() { onBeginDrag = {}; }
void EventTriggerListener::AddDragFunc(EventTriggerListener_PointerCall callback) { onDrag = std::move(callback); }
void EventTriggerListener::RemoveDragFunc() { onDrag = {}; }
void EventTriggerListener::AddDragEndFunc(EventTriggerListener_PointerCall callback) { onEndDrag = std::move(callback); }
void EventTriggerListener::RemoveDragEndFunc() { onEndDrag = {}; }
void EventTriggerListener::AddDropFunc(EventTriggerListener_PointerCall callback) { onDrop = std::move(callback); }
void EventTriggerListener::RemoveDropFunc() { onDrop = {}; }
void EventTriggerListener::AddScrollFunc(EventTriggerListener_PointerCall callback) { onScroll = std::move(callback); }
void EventTriggerListener::RemoveScrollFunc() { onScroll = {}; }
// Selection callbacks have their own type, because OnSelect and OnUpdateSelected receive a
// BaseEventData rather than a PointerEventData.
void EventTriggerListener::AddSelectFunc(EventTriggerListener_SelectCall callback) { onSelect = std::move(callback); }
void EventTriggerListener::RemoveSelectFunc() { onSelect = {}; }
void EventTriggerListener::AddUpdateSelectFunc(EventTriggerListener_SelectCall callback) { onUpdateSelect = std::move(callback); }
void EventTriggerListener::RemoveUpdateSelectFunc() { onUpdateSelect = {}; }
void EventTriggerListener::AddMoveFunc(EventTriggerListener_MoveCall callback) { onMove = std::move(callback); }
void EventTriggerListener::RemoveMoveFunc() { onMove = {}; }

// These overrides do not call the base trigger's handlers, so base entries for these events are
// not run from here.
void EventTriggerListener::OnPointerEnter(engine::PointerEventData& e) { Relay(onPointerEnter, widget_texts::kOnPointerEnter, e); }
void EventTriggerListener::OnPointerExit(engine::PointerEventData& e) { Relay(onPointerExit, widget_texts::kOnPointerExit, e); }
void EventTriggerListener::OnDrag(engine::PointerEventData& e) { Relay(onDrag, widget_texts::kOnDrag, e); }
void EventTriggerListener::OnDrop(engine::PointerEventData& e) { Relay(onDrop, widget_texts::kOnDrop, e); }
void EventTriggerListener::OnPointerDown(engine::PointerEventData& e) { Relay(onPointerDown, widget_texts::kOnPointerDown, e); }
void EventTriggerListener::OnPointerUp(engine::PointerEventData& e) { Relay(onPointerUp, widget_texts::kOnPointerUp, e); }
void EventTriggerListener::OnPointerClick(engine::PointerEventData& e) { Relay(onPointerClick, widget_texts::kOnPointerClick, e); }
void EventTriggerListener::OnSelect(engine::BaseEventData& e) { Relay(onSelect, widget_texts::kOnSelect, e); }
void EventTriggerListener::OnScroll(engine::PointerEventData& e) { Relay(onScroll, widget_texts::kOnScroll, e); }
void EventTriggerListener::OnMove(engine::AxisEventData& e) { Relay(onMove, widget_texts::kOnMove, e); }
void EventTriggerListener::OnUpdateSelected(engine::BaseEventData& e) { Relay(onUpdateSelect, widget_texts::kOnUpdateSelected, e); }
void EventTriggerListener::OnInitializePotentialDrag(engine::PointerEventData& e) { Relay(onInitializePotentialDrag, widget_texts::kOnInitializePotentialDrag, e); }
void EventTriggerListener::OnBeginDrag(engine::PointerEventData& e) { Relay(onBeginDrag, widget_texts::kOnBeginDrag, e); }
void EventTriggerListener::OnEndDrag(engine::PointerEventData& e) { Relay(onEndDrag, widget_texts::kOnEndDrag, e); }
// clang-format on

void EventTriggerListener::ClearEvents() {
    // An event added to the class needs its line here too, or its callback survives both
    // ClearEvents and OnDestroy.
    RemovePointEnterFunc();
    RemovePointExitFunc();
    RemovePointDownFunc();
    RemovePointUpFunc();
    RemovePointClickFunc();
    RemoveCheckDragFunc();
    RemoveBeginDragFunc();
    RemoveDragFunc();
    RemoveDragEndFunc();
    RemoveDropFunc();
    RemoveScrollFunc();
    RemoveSelectFunc();
    RemoveUpdateSelectFunc();
    RemoveMoveFunc();
}

// Lets go of the callbacks at destruction, so a handler called afterwards does nothing.
void EventTriggerListener::OnDestroy() {
    ClearEvents();
}

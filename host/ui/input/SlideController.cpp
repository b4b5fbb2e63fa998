/*
 * Collects drag movement for a per-frame callback and hands clicks on to what lies beneath. Drag
 * events write delta and isDrag before relaying to the script callbacks; Update then delivers
 * delta and zeroes it. A click takes another path: it raycasts at the pointer and walks the hits
 * below this object, unless isDrag is set. Awake has to have found the event system before a click
 * arrives.
 */
#include "host/ui/input/SlideController.h"

#include <algorithm>
#include <string>

#include "host/ui/WidgetTexts.h"
#include "host/ui/input/InputDetail.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/lua/LuaLog.h"
#include "platform/ui/EventData.h"
#include "platform/ui/ExecuteEvents.h"

void SlideController::Register() {
    engine::ComponentRegistry::Register<SlideController>(kTypeName);
}

void SlideController::SetStickFunc(std::shared_ptr<engine::LuaFunction> function) {
    if (!function) {
        updateFunc = {};
        return;
    }
    // The lambda holds a shared pointer, so the script function lives as long as the callback
    // does.
    updateFunc = SlideController_DeltaCall::FromFunctor(
        [function](engine::Vector2 movement) { function->Call(movement); }, function.get(),
        function);
}

void SlideController::ClearStickFunc() {
    updateFunc = {};
}

// This and the two setters below assign rather than append: a second call replaces the earlier
// callback.
void SlideController::AddBeginDragFunc(SlideController_PointerCall callback) {
    onBeginDrag = std::move(callback);
}
void SlideController::AddDragFunc(SlideController_PointerCall callback) {
    onDrag = std::move(callback);
}
void SlideController::AddDragEndFunc(SlideController_PointerCall callback) {
    onEndDrag = std::move(callback);
}
void SlideController::ClearEvents() {
    onBeginDrag = {};
    onDrag = {};
    onEndDrag = {};
}

void SlideController::Relay(const SlideController_PointerCall& callback, const char* prefix,
                            engine::PointerEventData& eventData) {
    if (callback.empty()) {
        return;
    }
    // A failing callback is logged here instead of unwinding into the event dispatch. The callers
    // have updated isDrag and delta by then, so the drag state stays right.
    try {
        callback.Invoke(engine::HandleOf(sceneObject()).shared(), engine::RecordOf(eventData));
    } catch (const std::exception& failure) {
        engine::LuaLog::Error(std::string(prefix) + input_detail::FailureText(failure));
    }
}

void SlideController::OnBeginDrag(engine::PointerEventData& eventData) {
    isDrag = true;
    Relay(onBeginDrag, widget_texts::kOnBeginDrag, eventData);
}

void SlideController::OnDrag(engine::PointerEventData& eventData) {
    // The latest movement overwrites the earlier one: events of 3 and then 5 in one frame report
    // 5, not 8.
    delta = eventData.delta;
    Relay(onDrag, widget_texts::kOnDrag, eventData);
}

void SlideController::OnEndDrag(engine::PointerEventData& eventData) {
    isDrag = false;
    delta = engine::Vector2::zero;
    Relay(onEndDrag, widget_texts::kOnEndDrag, eventData);
}

// Hits above the surface had their chance at the click; the first handler below it that is not
// the surface itself takes it (delivering to the surface would run this pass again). A surface
// missing from its own hits (reached through a child) passes the click to nobody.
bool SlideController::PassClick(engine::EventSystem& system, engine::PointerEventData& eventData) {
    engine::SceneObject* own = sceneObject();
    // This object's own hit marks the split: with hits A, own, B, C, the click is offered to B and
    // then C.
    const auto self = std::find_if(
        m_cacheRaycastResults.begin(), m_cacheRaycastResults.end(),
        [own](const engine::RaycastResult& hit) { return hit.gameObject.raw() == own; });
    if (self == m_cacheRaycastResults.end()) {
        return false;
    }
    // A copy: the handlers may raycast or change the event system's state.
    const std::vector<engine::RaycastResult> below(self + 1, m_cacheRaycastResults.end());
    for (const engine::RaycastResult& hit : below) {
        engine::SceneObject* object = hit.gameObject.get();
        if (object == nullptr || object == own) {
            continue;
        }
        engine::SceneObject* handler =
            engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(object);
        // The handler may be an ancestor of the hit object, so a hit on a child of this surface
        // can lead back to the surface itself.
        if (handler == nullptr || handler == own) {
            continue;
        }
        // The event is rewritten before delivery, so the handler sees itself as the clicked object
        // and the hit object as the raw press.
        system.SetSelectedGameObject(handler, &eventData);
        eventData.pointerCurrentRaycast = hit;
        eventData.pointerClick = engine::HandleOf(handler);
        eventData.rawPointerPress = engine::HandleOf(object);
        eventData.set_pointerPress(object);
        // When the handler doesn't take the click, the loop goes on and the next candidate
        // overwrites these fields.
        if (engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
                handler, eventData, &engine::ExecuteEvents::pointerClickHandler)) {
            return true;
        }
    }
    return false;
}

void SlideController::OnPointerClick(engine::PointerEventData& eventData) {
    if (isDrag) {
        return;
    }
    engine::EventSystem& system = input_detail::Require(eventSystem);
    m_cacheRaycastResults.clear();
    system.RaycastAll(eventData, m_cacheRaycastResults);
    if (PassClick(system, eventData)) {
        return;
    }
    // Nobody took the click, so the selection and the press fields of the event are cleared.
    system.SetSelectedGameObject(nullptr, &eventData);
    eventData.pointerCurrentRaycast.Clear();
    eventData.pointerClick.reset();
    eventData.rawPointerPress.reset();
    eventData.set_pointerPress(nullptr);
}

void SlideController::Awake() {
    eventSystem = engine::HandleOf(engine::EventSystem::current());
}

// A drag cut short by disabling the object could leave isDrag true, and clicks would be ignored
// until another drag ended.
void SlideController::OnEnable() {
    isDrag = false;
    delta = engine::Vector2::zero;
}

void SlideController::Update() {
    if (!updateFunc.empty()) {
        updateFunc.Invoke(delta);
        // Zeroed after delivery, so a frame without a new drag event reports no movement. With no
        // function set, delta keeps its value here.
        delta = engine::Vector2::zero;
    }
}

void SlideController::OnDestroy() {
    updateFunc = {};
    ClearEvents();
}

/*
 * Polls touch, mouse, axes and keys and turns them into pointer, drag, scroll, move, submit and
 * cancel events for scene objects. Process drives it: the selected object's update event goes
 * first, then navigation unless that event was used, then touches, and the mouse only when there
 * are no touches. Each pointer id keeps its own event data in pointers_ between calls, which
 * carries the press, drag and hover state that later steps depend on. For each pointer the raycast
 * comes first, because press, release, hover and drag all act on its hit.
 */
#include "platform/ui/StandaloneInputModule.h"

#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"

namespace engine {
namespace {

constexpr float kDoubleClickSeconds = 0.3f;
constexpr float kMoveDeadZone = 0.6f;

// Compares squares, which avoids a square root. With a threshold of 10, a move of (6, 8) gives 100
// against 100 and starts the drag.
bool ShouldStartDrag(const Vector2& press, const Vector2& now, float threshold, bool useThreshold) {
    return !useThreshold || (press - now).sqrMagnitude() >= threshold * threshold;
}

PointerEventData::FramePressState StateOfMouseButton(int button) {
    const bool down = Input::GetMouseButtonDown(button);
    const bool up = Input::GetMouseButtonUp(button);
    // Tested first, since a quick click can go down and up between two polls; reporting just one
    // half would lose the press or the release.
    if (down && up)
        return PointerEventData::FramePressState::PressedAndReleased;
    if (down)
        return PointerEventData::FramePressState::Pressed;
    if (up)
        return PointerEventData::FramePressState::Released;
    return PointerEventData::FramePressState::NotChanged;
}

}  // namespace

// Finds or creates the data for a pointer id. The data is allocated apart from its slot, so a
// returned reference stays valid while other ids are added, which ProcessMouseEvent relies on. It
// ends when the id is erased or the pointers are cleared.
PointerEventData& StandaloneInputModule::GetPointerData(int id, bool& created) {
    auto& slot = pointers_[id];
    created = !slot;
    if (created) {
        slot = std::make_shared<PointerEventData>(eventSystem());
        slot->pointerId = id;
    }
    return *slot;
}

// Null for an id not seen yet or already erased, as happens when a finger lifts. The pointer does
// not own the data.
PointerEventData* StandaloneInputModule::GetLastPointerEventData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetLastPointerEventData(pointerId);
    return data != nullptr && data->pointerEnter.alive();
}

void StandaloneInputModule::ActivateModule() {
    EventSystem* system = eventSystem();
    if (system == nullptr) {
        return;
    }
    // Keeps an existing selection and falls back to the first-selected object only when there is
    // none.
    SceneObject* toSelect = system->currentSelectedGameObject();
    if (toSelect == nullptr) {
        toSelect = system->firstSelectedGameObject();
    }
    system->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() {
    BaseEventData& data = GetBaseEventData();
    // The exits must be sent before the clear, because each pointer's data holds the record of
    // what it was over.
    for (auto& [id, pointer] : pointers_) {
        HandlePointerExitAndEnter(*pointer, nullptr);
    }
    pointers_.clear();
    if (EventSystem* system = eventSystem()) {
        system->SetSelectedGameObject(nullptr, &data);
    }
}

// Stores the first hit as the pointer's current raycast. The result list is a reused buffer,
// emptied once the hit is taken. Without an event system the previous hit stays in the data.
void StandaloneInputModule::Raycast(PointerEventData& data) {
    if (EventSystem* system = eventSystem()) {
        system->RaycastAll(data, raycastResultCache_);
        data.pointerCurrentRaycast = FindFirstRaycast(raycastResultCache_);
        raycastResultCache_.clear();
    }
}

void StandaloneInputModule::Process() {
    EventSystem* system = eventSystem();
    if (system == nullptr) {
        return;
    }
    // An update handler that uses its event holds back both move and submit for this pass, and a
    // used move holds back submit. Pointer processing runs either way.
    bool used = SendUpdateEventToSelectedObject();
    if (system->sendNavigationEvents()) {
        if (!used) {
            used |= SendMoveEventToSelectedObject();
        }
        if (!used) {
            SendSubmitEventToSelectedObject();
        }
    }
    if (!ProcessTouchEvents()) {
        ProcessMouseEvent();
    }
}

bool StandaloneInputModule::ProcessTouchEvents() {
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& touch : touches) {
        bool created = false;
        PointerEventData& data = GetPointerData(touch.fingerId, created);
        data.Reset();
        // A finger without stored data counts as pressed whatever its phase, so a touch whose
        // beginning was not seen still gets a press before its release.
        const bool pressed = created || touch.phase == TouchPhase::Began;
        const bool released =
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (created) {
            data.position = touch.position;
        }
        // Must be taken before the position is overwritten: from (100, 40) to (110, 40) the delta
        // is (10, 0).
        data.delta = pressed ? Vector2::zero : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerEventData::InputButton::Left;
        // A cancelled touch is not raycast again, so the release works from a cleared hit instead
        // of whatever lies under the finger.
        if (touch.phase == TouchPhase::Canceled) {
            data.pointerCurrentRaycast.Clear();
        } else {
            Raycast(data);
        }
        ProcessTouchPress(data, pressed, released);
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // The next touch with this id then starts from fresh data. The reference held in data
            // is dead after this line.
            pointers_.erase(touch.fingerId);
        }
    }
    // True for any touch, handled or not by an object, which keeps the mouse from being processed
    // in the same pass.
    return !touches.empty();
}

// Starts a press: resets the click and drag state, sends pointer down, and records which objects
// will receive the release, the click and the drag. Release and ProcessDrag read these records
// later, so they must be filled in even when no handler was found.
void StandaloneInputModule::Press(PointerEventData& data, SceneObject* currentOverGo) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    // Restored before the drag target is told of a potential drag below, because that handler may
    // turn it off for this press, as the slider does.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Comes before pointer down, so the old selection is cleared before the pressed object's
    // handler can select anything.
    DeselectIfSelectionChanged(currentOverGo, data);

    SceneObject* pressed =
        ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &ExecuteEvents::pointerDownHandler);
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // With no pointer-down handler in the hierarchy, the click handler stands in as the pressed
    // object; otherwise Release would find nothing to match and send no click.
    if (pressed == nullptr) {
        pressed = clickHandler;
    }
    // Unscaled, so pausing or slowing the game does not change double-click timing.
    const float time = Time::unscaledTime();
    if (pressed != nullptr && pressed == data.lastPress()) {
        // Presses on one object at 1.0 and 1.2 seconds count 1, then 2; another at 1.6 starts
        // again at 1, because the gap is measured from the latest press.
        data.clickCount = time - data.clickTime < kDoubleClickSeconds ? data.clickCount + 1 : 1;
    } else {
        data.clickCount = 1;
    }
    data.set_pointerPress(pressed);
    data.rawPointerPress = HandleOf(currentOverGo);
    data.pointerClick = HandleOf(clickHandler);
    data.clickTime = time;
    data.pointerDrag = HandleOf(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
    if (SceneObject* drag = data.pointerDrag.get()) {
        ExecuteEvents::Execute(drag, data, &ExecuteEvents::initializePotentialDrag);
    }
}

// Ends a press in a fixed order: pointer up, then either a click or a drop, then end drag. The
// records of the press are cleared only after the handlers that need them have run.
void StandaloneInputModule::Release(PointerEventData& data, SceneObject* currentOverGo) {
    ExecuteEvents::Execute(data.pointerPress(), data, &ExecuteEvents::pointerUpHandler);
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // Taken once, before click or drop handlers run, so that the drop and the end of the drag
    // follow the same decision.
    const bool dragged = data.pointerDrag.alive() && data.dragging;
    // A click needs the release to resolve to the same object as the press. When that object is
    // also the drag target it stays eligible, so a drag released over it clicks and sends no drop.
    if (data.pointerPress() != nullptr && data.pointerPress() == clickHandler &&
        data.eligibleForClick) {
        ExecuteEvents::Execute(data.pointerPress(), data, &ExecuteEvents::pointerClickHandler);
    } else if (dragged) {
        ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &ExecuteEvents::dropHandler);
    }
    data.eligibleForClick = false;
    data.set_pointerPress(nullptr);
    data.rawPointerPress.reset();
    data.pointerClick.reset();
    if (dragged) {
        ExecuteEvents::Execute(data.pointerDrag.get(), data, &ExecuteEvents::endDragHandler);
    }
    data.dragging = false;
    data.pointerDrag.reset();
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& data, bool pressed, bool released) {
    SceneObject* currentOverGo = data.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        // A finger does not hover before it lands, so enter is sent ahead of the press.
        if (data.pointerEnter.get() != currentOverGo) {
            HandlePointerExitAndEnter(data, currentOverGo);
        }
        Press(data, currentOverGo);
    }
    if (released) {
        Release(data, currentOverGo);
        // A finger that lifts leaves whatever it was over.
        HandlePointerExitAndEnter(data, nullptr);
    }
}

// A press and release within one poll runs both halves here, press first, so the click still
// completes.
void StandaloneInputModule::ProcessMousePress(PointerEventData& data, PressState state) {
    SceneObject* currentOverGo = data.pointerCurrentRaycast.gameObject.get();
    if (state == PressState::Pressed || state == PressState::PressedAndReleased) {
        Press(data, currentOverGo);
    }
    if (state == PressState::Released || state == PressState::PressedAndReleased) {
        Release(data, currentOverGo);
        // The mouse press is handled before ProcessMove, so the entered object can still be the
        // one from the previous pass. In that case the old one is left before the new one is
        // entered.
        if (currentOverGo != data.pointerEnter.get()) {
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, currentOverGo);
        }
    }
}

void StandaloneInputModule::ProcessMouseEvent() {
    bool created = false;
    PointerEventData& left = GetPointerData(kMouseLeftId, created);
    left.Reset();
    const Vector2 position(Input::mousePosition());
    // Seeds the position on first use so the first delta is zero and not a jump from the origin.
    if (created) {
        left.position = position;
    }
    left.delta = position - left.position;
    left.position = position;
    left.scrollDelta = Vector2(0.0f, Input::GetAxis("Mouse ScrollWheel"));
    left.button = PointerEventData::InputButton::Left;
    Raycast(left);

    // One raycast serves all three buttons: right and middle copy the left pointer's position, hit
    // and hover, and keep their own press and drag state.
    auto copyTo = [&](int id, PointerEventData::InputButton button) -> PointerEventData& {
        bool made = false;
        PointerEventData& data = GetPointerData(id, made);
        data.Reset();
        data.position = left.position;
        data.delta = left.delta;
        data.scrollDelta = left.scrollDelta;
        data.pointerCurrentRaycast = left.pointerCurrentRaycast;
        data.pointerEnter = left.pointerEnter;
        data.button = button;
        return data;
    };
    PointerEventData& right = copyTo(kMouseRightId, PointerEventData::InputButton::Right);
    PointerEventData& middle = copyTo(kMouseMiddleId, PointerEventData::InputButton::Middle);

    // Press comes before drag so that the drag target is already recorded when ProcessDrag looks
    // for it. Only the left pointer runs ProcessMove; doing so for the others would repeat the
    // hover events.
    ProcessMousePress(left, StateOfMouseButton(0));
    ProcessMove(left);
    ProcessDrag(left);
    ProcessMousePress(right, StateOfMouseButton(1));
    ProcessDrag(right);
    ProcessMousePress(middle, StateOfMouseButton(2));
    ProcessDrag(middle);

    // The scroll event goes to the nearest handler for the object under the pointer, and only when
    // the wheel moved.
    if (!Mathf::Approximately(left.scrollDelta.sqrMagnitude(), 0.0f)) {
        SceneObject* over = left.pointerCurrentRaycast.gameObject.get();
        SceneObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(over);
        ExecuteEvents::ExecuteHierarchy(handler, left, &ExecuteEvents::scrollHandler);
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

// Begins and continues a drag. Nothing happens while the pointer is still or the press found no
// drag target. The call that begins a drag also sends the first drag event.
void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag.alive()) {
        return;
    }
    EventSystem* system = eventSystem();
    // Without an event system the threshold is zero and any movement starts the drag.
    const float threshold = system ? static_cast<float>(system->pixelDragThreshold()) : 0.0f;
    if (!data.dragging &&
        ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        ExecuteEvents::Execute(data.pointerDrag.get(), data, &ExecuteEvents::beginDragHandler);
        data.dragging = true;
    }
    if (!data.dragging) {
        return;
    }
    // A drag ends the press: the pressed object gets its release now and no click later.
    if (data.pointerPress() != data.pointerDrag.get()) {
        ExecuteEvents::Execute(data.pointerPress(), data, &ExecuteEvents::pointerUpHandler);
        data.eligibleForClick = false;
        data.set_pointerPress(nullptr);
        data.rawPointerPress.reset();
    }
    ExecuteEvents::Execute(data.pointerDrag.get(), data, &ExecuteEvents::dragHandler);
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* system = eventSystem();
    SceneObject* selected = system ? system->currentSelectedGameObject() : nullptr;
    if (selected == nullptr) {
        return false;
    }
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, &ExecuteEvents::updateSelectedHandler);
    // The event data tells Process whether a handler consumed the event, which decides if
    // navigation runs.
    return data.used();
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
    const Vector2 movement(Input::GetAxisRaw(horizontal_axis_), Input::GetAxisRaw(vertical_axis_));
    if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f)) {
        // Letting go resets the count, so the next move acts at once with no wait.
        consecutive_moves_ = 0;
        return false;
    }
    const float time = Time::unscaledTime();
    // Positive when the new direction is less than 90 degrees from the last one sent.
    const bool similar = Vector2::Dot(movement, last_move_vector_) > 0.0f;
    if (consecutive_moves_ > 0) {
        // Holding one direction waits for the repeat delay once, then repeats at the rate.
        const float wait =
            similar && consecutive_moves_ == 1 ? repeat_delay_ : 1.0f / actions_per_second_;
        if (time <= prev_action_time_ + wait) {
            return false;
        }
    }
    AxisEventData& axis = GetAxisEventData(movement.x, movement.y, kMoveDeadZone);
    if (axis.moveDir == MoveDirection::None) {
        consecutive_moves_ = 0;
        return axis.used();
    }
    EventSystem* system = eventSystem();
    if (SceneObject* selected = system ? system->currentSelectedGameObject() : nullptr) {
        ExecuteEvents::Execute(selected, axis, &ExecuteEvents::moveHandler);
    }
    // A new direction restarts the count, which becomes 1 below, so holding it goes through the
    // repeat delay again.
    if (!similar) {
        consecutive_moves_ = 0;
    }
    ++consecutive_moves_;
    // The timing advances even when nothing is selected to receive the move.
    prev_action_time_ = time;
    last_move_vector_ = movement;
    return axis.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* system = eventSystem();
    SceneObject* selected = system ? system->currentSelectedGameObject() : nullptr;
    if (selected == nullptr) {
        return false;
    }
    BaseEventData& data = GetBaseEventData();
    // Both keys are tested separately and share one event, so pressing both in the same frame
    // sends submit and then cancel.
    if (Input::GetKeyDown(KeyCode::Return)) {
        ExecuteEvents::Execute(selected, data, &ExecuteEvents::submitHandler);
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        ExecuteEvents::Execute(selected, data, &ExecuteEvents::cancelHandler);
    }
    return data.used();
}

// Clears the selection when the press lands on something that does not resolve to the selected
// object. Pressing a child of the selected control keeps it, as the lookup climbs to the same
// handler. Nothing new is selected here; that is left to the pointer-down handlers.
void StandaloneInputModule::DeselectIfSelectionChanged(SceneObject* currentOverGo,
                                                       BaseEventData& data) {
    EventSystem* system = eventSystem();
    SceneObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (system != nullptr && handler != system->currentSelectedGameObject()) {
        system->SetSelectedGameObject(nullptr, &data);
    }
}

}  // namespace engine

/*
 * Turns the frame's raw touches into four events, each passed to at most one callback. Update
 * first reports every touch that has just begun, then lets HandlePinchOnTouch compare the touch
 * count and phases with IsPinch to begin, continue or end a pinch. IsPinch is the only gesture
 * state carried between frames. Setting a callback replaces the former one, and an empty one makes
 * its event silent without changing the pinch state.
 */
#include "host/ui/GlobalClickEventMgr.h"

#include "platform/core/ComponentRegistry.h"

namespace {

bool IsOver(const engine::Touch& touch) {
    return touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
}

}  // namespace

void GlobalClickEventMgr::Register() {
    engine::ComponentRegistry::Register<GlobalClickEventMgr>(kTypeName);
}

GlobalClickEventMgr* GlobalClickEventMgr::Inst() {
    const std::shared_ptr<GlobalClickEventMgr> inst = _inst.lock();
    return engine::Object::IsAlive(inst.get()) ? inst.get() : nullptr;
}

void GlobalClickEventMgr::Awake() {
    // A live instance is not displaced; once it is destroyed, the next component to wake takes the
    // place.
    if (Inst() == nullptr) {
        _inst = engine::HandleOf(this).shared();
    }
}

void GlobalClickEventMgr::Update() {
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    // A copy: a callback may inject touches.
    const std::vector<engine::Touch> frame(touches.begin(), touches.end());
    for (const engine::Touch& touch : frame) {
        if (touch.phase == engine::TouchPhase::Began) {
            OnPointerDown(touch.position);
        }
    }
    HandlePinchOnTouch(frame);
}

void GlobalClickEventMgr::HandlePinchOnTouch(const std::vector<engine::Touch>& touches) {
    if (touches.size() == 2) {
        const engine::Touch& a = touches[0];
        const engine::Touch& b = touches[1];
        // A finger that lifts is still listed in its last frame, so the phases are checked as well
        // as the count.
        const bool active = !IsOver(a) && !IsOver(b);
        const bool began =
            a.phase == engine::TouchPhase::Began || b.phase == engine::TouchPhase::Began;
        // Two resting fingers do not start a pinch. When a third finger joins, the pinch ends, and
        // lifting it again does not resume the pinch until another touch begins.
        if (active && began) {
            IsPinch = true;
            OnBeginPinch(a.position, b.position);
        }
        if (active) {
            // Read again after the begin callback, which may have cleared it. Otherwise the first
            // update follows the begin in the same frame.
            if (IsPinch) {
                OnPinch(a.position, b.position);
            }
            return;
        }
    }
    if (IsPinch) {
        // Cleared before the callback, so a callback that reads the flag or throws leaves the
        // pinch already ended.
        IsPinch = false;
        OnEndPinch();
    }
}

void GlobalClickEventMgr::OnPointerDown(engine::Vector2 position) {
    if (!onPointerDown.empty()) {
        onPointerDown.Invoke(position);
    }
}

void GlobalClickEventMgr::OnBeginPinch(engine::Vector2 inputA, engine::Vector2 inputB) {
    if (!onBeginPinch.empty()) {
        onBeginPinch.Invoke(inputA, inputB);
    }
}

void GlobalClickEventMgr::OnPinch(engine::Vector2 inputA, engine::Vector2 inputB) {
    if (!onPinch.empty()) {
        onPinch.Invoke(inputA, inputB);
    }
}

void GlobalClickEventMgr::OnEndPinch() {
    if (!onEndPinch.empty()) {
        onEndPinch.Invoke();
    }
}

void GlobalClickEventMgr::AddPointerDownFunc(GlobalClickEventMgr_PointCall callback) {
    onPointerDown = std::move(callback);
}
void GlobalClickEventMgr::AddBeginPinchFunc(GlobalClickEventMgr_PinchCall callback) {
    onBeginPinch = std::move(callback);
}
void GlobalClickEventMgr::AddPinchFunc(GlobalClickEventMgr_PinchCall callback) {
    onPinch = std::move(callback);
}
void GlobalClickEventMgr::AddEndPinchFunc(GlobalClickEventMgr_EndCall callback) {
    onEndPinch = std::move(callback);
}
void GlobalClickEventMgr::RemovePointerDownFunc() {
    onPointerDown = {};
}
void GlobalClickEventMgr::RemoveBeginPinchFunc() {
    onBeginPinch = {};
}
void GlobalClickEventMgr::RemovePinchFunc() {
    onPinch = {};
}
void GlobalClickEventMgr::RemoveEndPinchFunc() {
    onEndPinch = {};
}

void GlobalClickEventMgr::ClearAllFuncs() {
    RemovePointerDownFunc();
    RemoveBeginPinchFunc();
    RemovePinchFunc();
    RemoveEndPinchFunc();
}

void GlobalClickEventMgr::OnDestroy() {
    // Lets go of the script callbacks together with the component.
    ClearAllFuncs();
}

/*
 * Turns the mouse state into handler calls, one Step at a time. A raycast through the main camera
 * finds the object under the mouse, which is compared with the hovered object remembered from the
 * previous step; press, drag and release then follow the remembered pressed object. Both are kept
 * as handles in one function-local state, and Send ignores a target that no longer resolves.
 */
#include "platform/physics/MouseEvents.h"

#include <exception>
#include <memory>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {

struct MouseState {
    Handle<SceneObject> hovered;
    Handle<SceneObject> pressed;
};

MouseState& State() {
    static MouseState state;
    return state;
}

// The object of the nearest collider under the mouse, seen through the main camera within its
// clip range and culling mask; none without a main camera.
Handle<SceneObject> ObjectUnderMouse() {
    Camera* camera = Camera::main();
    if (camera == nullptr) {
        return {};
    }
    const Vector3 mouse = Input::mousePosition();
    const Ray ray = camera->ScreenPointToRay({mouse.x, mouse.y, 0.0f});
    RaycastHit hit;
    // The clip range is used as the ray length: planes at 0.5 and 100 give 99.5. A far plane in
    // front of the near one gives 0 instead of a negative length.
    const float range = camera->farClipPlane() - camera->nearClipPlane();
    if (!Physics::Raycast(ray, hit, range > 0.0f ? range : 0.0f, camera->cullingMask())) {
        return {};
    }
    return HandleOf(hit.collider->sceneObject());
}

// Calls `call` on every enabled handler of the object; the components are held so a handler
// may destroy objects.
void Send(const Handle<SceneObject>& target, void (IMouseHandler::*call)()) {
    SceneObject* object = target.get();
    if (object == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<Component>> handlers;
    for (const auto& component : object->components()) {
        if (dynamic_cast<IMouseHandler*>(component.get()) != nullptr &&
            component->isActiveAndEnabled()) {
            handlers.push_back(component);
        }
    }
    for (const auto& component : handlers) {
        // Checked at each turn, since an earlier handler may have destroyed this one. A component
        // merely disabled since the list was built is still called.
        if (component->IsDestroyed()) {
            continue;
        }
        try {
            (dynamic_cast<IMouseHandler*>(component.get())->*call)();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

struct MouseEventsTag {};

}  // namespace

void MouseEvents::Step() {
    MouseState& state = State();
    const Handle<SceneObject> under = ObjectUnderMouse();
    // The new object is stored before any handler runs. Moving from one object to another sends
    // exit first, then enter; moving onto empty space sends only the exit.
    if (!(under == state.hovered)) {
        const Handle<SceneObject> left = std::move(state.hovered);
        state.hovered = under;
        Send(left, &IMouseHandler::OnMouseExit);
        Send(under, &IMouseHandler::OnMouseEnter);
    }
    const bool down = Input::GetMouseButtonDown(0);
    // The frame of the press sends no drag; dragging starts with the next step in which the button
    // is held.
    if (down) {
        state.pressed = under;
        Send(state.pressed, &IMouseHandler::OnMouseDown);
    } else if (Input::GetMouseButton(0)) {
        Send(state.pressed, &IMouseHandler::OnMouseDrag);
    }
    // Tested separately from the press, so a click that starts and ends within one frame still
    // gets both calls. A press over nothing leaves the handle empty and has no release.
    if (Input::GetMouseButtonUp(0) && state.pressed.raw() != nullptr) {
        const Handle<SceneObject> released = std::move(state.pressed);
        state.pressed.reset();
        Send(released, &IMouseHandler::OnMouseUp);
    }
}

void MouseEvents::InstallInFrameLoop() {
    LoopSystem loop = FrameLoop::GetCurrentLoop();
    // All phases are searched, so the system is not added twice even if it was moved to another
    // phase.
    for (const LoopSystem& phase : loop.subSystems) {
        for (const LoopSystem& system : phase.subSystems) {
            if (system.IsType(typeid(MouseEventsTag))) {
                return;
            }
        }
    }
    for (LoopSystem& phase : loop.subSystems) {
        if (phase.typeName == loop_names::kEarlyUpdate) {
            phase.subSystems.push_back(
                LoopSystem::Of<MouseEventsTag>("SendMouseEvents", &MouseEvents::Step));
            FrameLoop::SetLoop(std::move(loop));
            return;
        }
    }
    throw InvalidOperationError("the frame loop has no early-update phase");
}

void MouseEvents::Reset() {
    State() = MouseState{};
}

}  // namespace engine

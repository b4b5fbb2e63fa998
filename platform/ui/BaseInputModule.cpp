/*
 * Turns pointer and axis input into event records and hover events for the concrete input modules.
 * Enabling or disabling a module makes the event system on the same object refresh its modules.
 * Hover state lives in the caller's PointerEventData, while the axis and base records belong to
 * the module and are reused from call to call.
 */
#include "platform/ui/BaseInputModule.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"

namespace engine {

EventSystem* BaseInputModule::eventSystem() const {
    return GetComponent<EventSystem>();
}

void BaseInputModule::OnEnable() {
    if (EventSystem* system = eventSystem()) {
        system->UpdateModules();
    }
}

void BaseInputModule::OnDisable() {
    if (EventSystem* system = eventSystem()) {
        system->UpdateModules();
    }
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const auto& candidate : candidates) {
        if (candidate.gameObject.alive()) {
            return candidate;
        }
    }
    return {};
}

// Climbs from a and, at each step, searches the whole chain above b, so the first match is the
// nearest one. Equal arguments give that object itself; separate trees give null.
SceneObject* BaseInputModule::FindCommonRoot(SceneObject* a, SceneObject* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    for (SceneObject* up = a; up != nullptr; up = up->parent()) {
        for (SceneObject* other = b; other != nullptr; other = other->parent()) {
            if (up == other) {
                return up;
            }
        }
    }
    return nullptr;
}

// Moving from C to D in a tree where A holds B and D, and B holds C, sends exit to C and B, then
// enter to D. A is the common root and gets neither.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* target) {
    auto forget = [&](SceneObject* object) {
        auto& hovered = data.hovered;
        hovered.erase(std::remove_if(hovered.begin(), hovered.end(),
                                     [&](const auto& h) { return h.raw() == object; }),
                      hovered.end());
    };
    if (target == nullptr || !data.pointerEnter.alive()) {
        // Exit handlers run during this loop, so it walks a copy that changes to data.hovered
        // cannot disturb.
        const auto hovered = data.hovered;
        for (const auto& object : hovered) {
            ExecuteEvents::Execute(object.get(), data, &ExecuteEvents::pointerExitHandler);
        }
        data.hovered.clear();
        if (target == nullptr) {
            data.pointerEnter.reset();
            return;
        }
    }
    if (data.pointerEnter.get() == target) {
        return;
    }
    SceneObject* common = FindCommonRoot(data.pointerEnter.get(), target);
    for (SceneObject* up = data.pointerEnter.get(); up != nullptr && up != common;) {
        // The parent is read before the handler runs, since the handler may destroy or move the
        // object; the walk ends if that parent has died.
        SceneObject* next = up->parent();
        ExecuteEvents::Execute(up, data, &ExecuteEvents::pointerExitHandler);
        forget(up);
        up = Object::IsAlive(next) ? next : nullptr;
    }
    data.pointerEnter = HandleOf(target);
    for (SceneObject* up = target; up != nullptr && up != common;) {
        SceneObject* next = up->parent();
        ExecuteEvents::Execute(up, data, &ExecuteEvents::pointerEnterHandler);
        data.hovered.push_back(HandleOf(up));
        up = Object::IsAlive(next) ? next : nullptr;
    }
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
    if (!axis_data_) {
        axis_data_ = std::make_shared<AxisEventData>(eventSystem());
    }
    // The same record is handed out each time, so a new call overwrites what an earlier caller
    // still refers to.
    axis_data_->Reset();
    axis_data_->moveVector = {x, y};
    // Squared lengths avoid a root: (0.3, 0.4) with dead zone 0.6 compares 0.25 with 0.36 and
    // gives None, though moveVector keeps the input. Equal x and y count as vertical.
    if (Vector2(x, y).sqrMagnitude() < moveDeadZone * moveDeadZone) {
        axis_data_->moveDir = MoveDirection::None;
    } else if (std::fabs(x) > std::fabs(y)) {
        axis_data_->moveDir = x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    } else {
        axis_data_->moveDir = y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
    }
    return *axis_data_;
}

BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!base_data_) {
        base_data_ = std::make_shared<BaseEventData>(eventSystem());
    }
    base_data_->Reset();
    return *base_data_;
}

}  // namespace engine

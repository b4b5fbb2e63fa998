/*
 * Drives input for the interface: the current event system picks an input module each update and
 * lets it process, answers raycast queries and tracks the selected object. Only the first system
 * in the enabled list is current; the others return from Update at once. OnEnable joins that list
 * and gathers the modules on the same object, and OnDisable deactivates the module and leaves.
 * Selection changes send deselect and then select, and the selecting flag rejects nested changes
 * meanwhile.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/UiRegistry.h"

namespace engine {
namespace {

// Topmost first: across raycasters by camera depth and priorities, then by sorting layer and
// order, then by depth within one root canvas, then by distance and the raycaster's order.
bool Before(const RaycastResult& a, const RaycastResult& b) {
    const BaseRaycaster* ma = a.module.get();
    const BaseRaycaster* mb = b.module.get();
    // Camera depth and raycaster priorities matter only between two different raycasters. Camera
    // depth is skipped when either has no camera, and the priorities then decide.
    if (ma != mb && ma != nullptr && mb != nullptr) {
        Camera* ca = ma->eventCamera();
        Camera* cb = mb->eventCamera();
        if (ca != nullptr && cb != nullptr && ca->depth() != cb->depth()) {
            return ca->depth() > cb->depth();
        }
        if (ma->sortOrderPriority() != mb->sortOrderPriority()) {
            return ma->sortOrderPriority() > mb->sortOrderPriority();
        }
        if (ma->renderOrderPriority() != mb->renderOrderPriority()) {
            return ma->renderOrderPriority() > mb->renderOrderPriority();
        }
    }
    if (a.sortingLayer != b.sortingLayer) {
        return a.sortingLayer > b.sortingLayer;
    }
    if (a.sortingOrder != b.sortingOrder) {
        return a.sortingOrder > b.sortingOrder;
    }
    // Depth is compared only under the same root raycaster, since it is a draw order inside one
    // canvas. There depth 7 comes before depth 3; under different roots distance decides, and 1.5
    // comes before 4.
    if (a.depth != b.depth && ma != nullptr && mb != nullptr &&
        ma->rootRaycaster() == mb->rootRaycaster()) {
        return a.depth > b.depth;
    }
    if (a.distance != b.distance) {
        return a.distance < b.distance;
    }
    return a.index < b.index;
}

}  // namespace

EventSystem* EventSystem::current() {
    return ui_detail::Enabled<EventSystem>().first();
}

void EventSystem::set_current(EventSystem* system) {
    if (system != nullptr && system->isActiveAndEnabled()) {
        ui_detail::Enabled<EventSystem>().MoveToFront(system);
    }
}

void EventSystem::SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer) {
    if (selecting_) {
        Log::Error("Attempting to select " + (selected ? selected->name() : std::string("null")) +
                   " while already selecting an object.");
        return;
    }
    // Reselecting the live selected object, or clearing when nothing is selected, sends no events.
    if (selected == selected_.get() && selected_.alive() == (selected != nullptr)) {
        return;
    }
    // Set before any handler runs, because handlers may call back into this method.
    selecting_ = true;
    BaseEventData own(this);
    BaseEventData& data = pointer ? *pointer : own;
    ExecuteEvents::Execute(selected_.get(), data, &ExecuteEvents::deselectHandler);
    selected_ = HandleOf(selected);
    ExecuteEvents::Execute(selected, data, &ExecuteEvents::selectHandler);
    selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
    // Raycasters append to the shared list, so it starts empty and is sorted once at the end; full
    // ties keep raycaster order.
    results.clear();
    for (BaseRaycaster* raycaster : BaseRaycaster::All()) {
        if (!raycaster->IsDestroyed() && raycaster->isActiveAndEnabled()) {
            raycaster->Raycast(eventData, results);
        }
    }
    std::stable_sort(results.begin(), results.end(), Before);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* module = current_module_.get();
    return module != nullptr && module->IsPointerOverGameObject(pointerId);
}

BaseInputModule* EventSystem::currentInputModule() const {
    return current_module_.get();
}

void EventSystem::UpdateModules() {
    modules_.clear();
    if (SceneObject* object = sceneObject()) {
        for (BaseInputModule* module : object->GetComponents<BaseInputModule>()) {
            if (module->isActiveAndEnabled()) {
                modules_.emplace_back(
                    std::static_pointer_cast<BaseInputModule>(module->shared_from_this()));
            }
        }
    }
}

void EventSystem::ChangeModule(BaseInputModule* module) {
    if (current_module_.get() == module) {
        return;
    }
    // The old module is deactivated while it is still the current one, and the new one is
    // activated once it has become current.
    if (BaseInputModule* old = current_module_.get()) {
        old->DeactivateModule();
    }
    current_module_ = module ? Handle<BaseInputModule>(std::static_pointer_cast<BaseInputModule>(
                                   module->shared_from_this()))
                             : Handle<BaseInputModule>();
    if (module != nullptr) {
        module->ActivateModule();
    }
}

void EventSystem::Update() {
    if (current() != this) {
        return;
    }
    // Works on a copy, since a module's update may lead to UpdateModules, which clears the member
    // list.
    const auto modules = modules_;
    for (const auto& module : modules) {
        if (module.alive()) {
            module->UpdateModule();
        }
    }
    BaseInputModule* chosen = nullptr;
    for (const auto& module : modules) {
        // The first supported module that wants to activate wins, so component order sets the
        // priority.
        if (module.alive() && module->IsModuleSupported() && module->ShouldActivateModule()) {
            chosen = module.get();
            break;
        }
    }
    // When no module asks to activate, the current one stays and goes on processing.
    if (chosen != nullptr) {
        ChangeModule(chosen);
    }
    if (BaseInputModule* active = current_module_.get()) {
        active->Process();
    }
}

void EventSystem::OnEnable() {
    ui_detail::Enabled<EventSystem>().Add(this);
    UpdateModules();
}

void EventSystem::OnDisable() {
    // Done before leaving the list, so the module's deactivation runs while this system is still
    // registered.
    ChangeModule(nullptr);
    ui_detail::Enabled<EventSystem>().Remove(this);
}

void EventSystem::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "EventSystem");
    // Starts from the present value, and the setter runs only if the field was read.
    int threshold = drag_threshold_;
    if (ui_detail::ReadInt(fields, "pixelDragThreshold", threshold)) {
        set_pixelDragThreshold(threshold);
    }
    ui_detail::ReadBool(fields, "sendNavigationEvents", send_navigation_);
}

nlohmann::json EventSystem::SaveFields() const {
    return {{"pixelDragThreshold", drag_threshold_}, {"sendNavigationEvents", send_navigation_}};
}

}  // namespace engine

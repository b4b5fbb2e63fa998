/*
 * Implements the event records' links back to the event system and raycasters, plus their text
 * dumps. Selection and input module are not stored in a record but looked up in its event system
 * at each call, so a record made without one reports null and ignores selection. Cameras are found
 * the same way, through the raycaster named in the current or press raycast.
 */
#include "platform/ui/EventData.h"

#include <sstream>

#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/EventSystem.h"

namespace engine {

Handle<SceneObject> HandleOf(SceneObject* object) {
    if (object == nullptr) {
        return {};
    }
    // The handle is built from the object's existing shared ownership, so the object must already
    // be owned by a shared pointer.
    return Handle<SceneObject>(std::static_pointer_cast<SceneObject>(object->shared_from_this()));
}

bool RaycastResult::isValid() const {
    // Both handles are needed: ToString reads the names of the object and the raycaster.
    return module.alive() && gameObject.alive();
}

std::string RaycastResult::ToString() const {
    if (!isValid()) {
        return "";
    }
    std::ostringstream out;
    out << "Name: " << gameObject->name() << "\nmodule: " << module->name()
        << "\ndistance: " << distance << "\nindex: " << index << "\ndepth: " << depth
        << "\nworldNormal: " << worldNormal.ToString()
        << "\nworldPosition: " << worldPosition.ToString()
        << "\nscreenPosition: " << screenPosition.ToString() << "\nsortingLayer: " << sortingLayer
        << "\nsortingOrder: " << sortingOrder;
    return out.str();
}

BaseEventData::BaseEventData(EventSystem* eventSystem) : event_system_(eventSystem) {}

BaseInputModule* BaseEventData::currentInputModule() const {
    return event_system_ ? event_system_->currentInputModule() : nullptr;
}

SceneObject* BaseEventData::selectedObject() const {
    return event_system_ ? event_system_->currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(SceneObject* object) {
    if (event_system_ != nullptr) {
        // Passes this record along, so the deselect and select handlers receive it instead of a
        // fresh one.
        event_system_->SetSelectedGameObject(object, this);
    }
}

PointerEventData::PointerEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}

void PointerEventData::set_pointerPress(SceneObject* object) {
    // Setting the same object again must not overwrite the last press. Pressing A and then B
    // leaves A as last; setting null then makes B last, and a second null changes nothing.
    if (pointer_press_.get() == object) {
        return;
    }
    last_press_ = pointer_press_;
    pointer_press_ = HandleOf(object);
}

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* module = pointerCurrentRaycast.module.get();
    return module ? module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* module = pointerPressRaycast.module.get();
    return module ? module->eventCamera() : nullptr;
}

std::string PointerEventData::ToString() const {
    // Tests the handle before reading the name, since any of these objects may be unset or
    // destroyed.
    auto name = [](const Handle<SceneObject>& object) {
        return object.alive() ? object->name() : std::string("Null");
    };
    std::ostringstream out;
    out << "<b>Position</b>: " << position.ToString() << "\n<b>delta</b>: " << delta.ToString()
        << "\n<b>eligibleForClick</b>: " << (eligibleForClick ? "True" : "False")
        << "\n<b>pointerEnter</b>: " << name(pointerEnter)
        << "\n<b>pointerPress</b>: " << name(pointer_press_)
        << "\n<b>lastPointerPress</b>: " << name(last_press_)
        << "\n<b>pointerDrag</b>: " << name(pointerDrag)
        << "\n<b>Use Drag Threshold</b>: " << (useDragThreshold ? "True" : "False")
        << "\n<b>Current Raycast:</b>\n"
        << pointerCurrentRaycast.ToString() << "\n<b>Press Raycast:</b>\n"
        << pointerPressRaycast.ToString();
    return out.str();
}

}  // namespace engine

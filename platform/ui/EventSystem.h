// The event system: keeps the selected object, owns the drag threshold, raycasts every enabled
// raycaster under a pointer (results sorted topmost first) and, once a frame, lets its active
// input module turn the injected touches, mouse and keys into events. The current system is
// the first enabled one.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventData.h"

namespace engine {

class BaseInputModule;

class EventSystem : public Component {
public:
    static EventSystem* current();
    // Makes `system` current (it must be enabled); null leaves the order as it is.
    static void set_current(EventSystem* system);

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    SceneObject* firstSelectedGameObject() const { return first_selected_.get(); }
    void set_firstSelectedGameObject(SceneObject* object) { first_selected_ = HandleOf(object); }
    // True while a selection change runs its deselect and select handlers.
    bool alreadySelecting() const { return selecting_; }
    // Deselects the old object and selects the new one (handlers get the given record, or a
    // base record of this system). Ignored, with an error log, while a change is running.
    void SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer = nullptr);

    // Pixels a pointer must move after a press before a drag begins.
    int pixelDragThreshold() const { return drag_threshold_; }
    void set_pixelDragThreshold(int pixels) { drag_threshold_ = pixels < 0 ? 0 : pixels; }
    bool sendNavigationEvents() const { return send_navigation_; }
    void set_sendNavigationEvents(bool send) { send_navigation_ = send; }

    // Everything under the record's position, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (mouse by default) is over an interface object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    BaseInputModule* currentInputModule() const;
    // Re-reads the input modules on this object.
    void UpdateModules();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // {"pixelDragThreshold": int, "sendNavigationEvents": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void ChangeModule(BaseInputModule* module);

    Handle<SceneObject> selected_;
    Handle<SceneObject> first_selected_;
    Handle<BaseInputModule> current_module_;
    std::vector<Handle<BaseInputModule>> modules_;
    int drag_threshold_ = 10;
    bool send_navigation_ = true;
    bool selecting_ = false;
};

}  // namespace engine

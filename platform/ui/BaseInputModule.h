// Base of the input modules that the event system runs once a frame: the shared steps of
// turning input into events (enter and exit along the hierarchy, the first raycast hit, axis
// and base records).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/EventData.h"

namespace engine {

class EventSystem;

class BaseInputModule : public Component {
public:
    // Turns this frame's input into events.
    virtual void Process() = 0;
    virtual bool IsPointerOverGameObject(int pointerId) const {
        (void)pointerId;
        return false;
    }
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    // Called every frame before the event system picks its module.
    virtual void UpdateModule() {}

    EventSystem* eventSystem() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The first hit with an object, or an empty result.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    // The nearest object that is `a` or an ancestor of it and also `b` or an ancestor of b.
    static SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b);
    // Sends exit to the objects the pointer left and enter to those it entered.
    void HandlePointerExitAndEnter(PointerEventData& eventData, SceneObject* newEnterTarget);
    AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);
    BaseEventData& GetBaseEventData();

    std::vector<RaycastResult> raycastResultCache_;

private:
    // Shared so a handler can hand the record itself to a script, which may keep it.
    std::shared_ptr<AxisEventData> axis_data_;
    std::shared_ptr<BaseEventData> base_data_;
};

}  // namespace engine

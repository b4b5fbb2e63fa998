// The event system's raycaster of 3D physics: on a camera's object, the ray through the event's
// screen position meets the colliders on layers of both the camera's culling mask and the
// raycaster's event mask, within the camera's clip range; hits nearest first.
#pragma once

#include <cstdint>

#include "platform/ui/BaseRaycaster.h"

namespace engine {

class PhysicsRaycaster : public BaseRaycaster {
public:
    static constexpr const char* kTypeName = "PhysicsRaycaster";
    static constexpr int32_t kEverything = -1;

    // The layers it reports (every layer at first).
    int32_t eventMask() const { return event_mask_; }
    void set_eventMask(int32_t mask) { event_mask_ = mask; }
    // The event mask within the camera's culling mask.
    int32_t finalEventMask() const;

    // Appends one result per hit: the collider's object, this raycaster, the distance, the
    // world point and normal, the event's screen position. Derived classes replace it.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    // The camera on its own object (null without one: nothing is hit).
    Camera* eventCamera() const override;

    // {"eventMask": int32}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    int32_t event_mask_ = kEverything;
};

}  // namespace engine

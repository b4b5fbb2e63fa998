// A source of raycast hits for the event system (the graphic raycaster of a canvas, and any
// later physics raycaster). Enabled raycasters are asked in turn and their hits sorted together.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/EventData.h"

namespace engine {

class BaseRaycaster : public Component {
public:
    // Appends what lies under the event's position.
    virtual void Raycast(const PointerEventData& eventData,
                         std::vector<RaycastResult>& results) = 0;
    // The camera the hits are seen through; null for overlay canvases.
    virtual Camera* eventCamera() const = 0;
    // Sorting between raycasters: higher first.
    virtual int sortOrderPriority() const { return std::numeric_limits<int>::min(); }
    virtual int renderOrderPriority() const { return std::numeric_limits<int>::min(); }
    // The raycaster of the root canvas (depths compare only within one root).
    virtual const BaseRaycaster* rootRaycaster() const { return this; }

    // Every enabled raycaster, in the order they were enabled.
    static std::vector<BaseRaycaster*> All();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

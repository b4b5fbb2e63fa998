// The raycaster of a canvas: every raycast target of the canvas that contains the screen point
// and passes the filters above it, topmost (highest depth) first.
#pragma once

#include "platform/ui/BaseRaycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics() const { return ignore_reversed_graphics_; }
    void set_ignoreReversedGraphics(bool ignore) { ignore_reversed_graphics_ = ignore; }

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    const BaseRaycaster* rootRaycaster() const override;
    Canvas* canvas() const;

    // {"ignoreReversedGraphics": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    bool ignore_reversed_graphics_ = true;
};

}  // namespace engine

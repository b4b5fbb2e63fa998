// Clipping of an interface subtree to a rectangle: the stencil mask (shaped by the graphic on
// its object) and the rectangle mask. Headless, both clip raycasts: a hit below a mask counts
// only inside the mask's rectangle.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RaycastFilter.h"

namespace engine {

class Graphic;
class RectTransform;

class Mask : public Component, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic() const { return show_mask_graphic_; }
    void set_showMaskGraphic(bool show) { show_mask_graphic_ = show; }
    RectTransform* rectTransform() const;
    Graphic* graphic() const;
    // Enabled, on an active object, with a graphic to shape the mask.
    bool MaskEnabled() const;

    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

    // {"showMaskGraphic": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    bool show_mask_graphic_ = true;
};

class RectMask2D : public Component, public ICanvasRaycastFilter {
public:
    RectTransform* rectTransform() const;
    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;
};

}  // namespace engine

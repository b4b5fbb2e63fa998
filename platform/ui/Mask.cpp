/*
 * Lets masks veto pointer hits that fall outside their rectangle. Both mask classes answer the
 * raycast filter call by testing the screen point against their own rect. Rect and graphic are
 * looked up on each call, so no cached pointer can go stale.
 */
#include "platform/ui/Mask.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {

RectTransform* Mask::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Graphic* Mask::graphic() const {
    return GetComponent<Graphic>();
}

bool Mask::MaskEnabled() const {
    return isActiveAndEnabled() && graphic() != nullptr;
}

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
    // A disabled mask vetoes nothing. The test does not use MaskEnabled, so a mask without a
    // graphic still clips hits.
    if (!isActiveAndEnabled()) {
        return true;
    }
    const RectTransform* rect = rectTransform();
    return rect == nullptr ||
           RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

void Mask::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Mask");
    ui_detail::ReadBool(fields, "showMaskGraphic", show_mask_graphic_);
}

nlohmann::json Mask::SaveFields() const {
    return {{"showMaskGraphic", show_mask_graphic_}};
}

RectTransform* RectMask2D::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

// Follows the same rules as Mask: disabled or without a rect, it accepts every point.
bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
    if (!isActiveAndEnabled()) {
        return true;
    }
    const RectTransform* rect = rectTransform();
    return rect == nullptr ||
           RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

}  // namespace engine

/*
 * Links an interface rect with its colour mask: an event position becomes a point in the rect,
 * then fractions of its size, then a texel. The way back takes a rect-local point to the screen.
 * Both need the object's transform to be a RectTransform, which RectOf enforces.
 */
#include "host/ui/mappointer/PointerInfoUI.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace {

const engine::RectTransform& RectOf(const engine::Component& owner) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(owner.transform());
    if (rect == nullptr) {
        throw engine::MissingComponentError::Absent("RectTransform", owner.sceneObject()->name());
    }
    return *rect;
}

}  // namespace

void PointerInfoUI::Register() {
    engine::ComponentRegistry::Register<PointerInfoUI>(kTypeName);
}

engine::Color PointerInfoUI::GetPointerColor(const engine::PointerEventData& eventData) const {
    const engine::Texture2D* mask = tex.get();
    if (mask == nullptr) {
        throw engine::MissingReferenceError::Unassigned("tex", kTypeName);
    }
    const engine::RectTransform& rect = RectOf(*this);
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            rect, eventData.position, eventData.pressEventCamera(), local)) {
        // A point on the plane but outside the rect does not end here; it goes on with fractions
        // outside 0..1.
        return map_pointer::kNothing;
    }
    const engine::Vector2 size = rect.sizeDelta();
    // The local point is measured from the pivot, and adding size times pivot moves the origin to
    // the lower-left corner. For size 400 x 200 and a central pivot, (-100, 50) becomes (100,
    // 150), so the fractions are 0.25 and 0.75.
    local += engine::Vector2::Scale(size, rect.pivot());
    return map_pointer::TexelAt(*mask, local.x / size.x, local.y / size.y);
}

engine::Vector3 PointerInfoUI::GetMapScreenPos(const engine::Vector2& pos,
                                               engine::Camera* cam) const {
    if (!engine::Object::IsAlive(cam)) {
        throw engine::NullReferenceError();
    }
    // Unlike PointerInfo's, this position is in the rect's local units from its pivot, not in mask
    // pixels.
    return cam->WorldToScreenPoint(RectOf(*this).TransformPoint(engine::Vector3(pos.x, pos.y)));
}

void PointerInfoUI::AddColorMaskClickListener(ColorMaskClickCall func) {
    map_pointer::AttachColorMaskClick(
        *this, std::move(func),
        [this](const engine::PointerEventData& eventData) { return GetPointerColor(eventData); });
}

void PointerInfoUI::LoadFields(const nlohmann::json& fields) {
    widget_fields::CheckObject(fields, kTypeName);
}

/*
 * Derives one angle from the rate and applies it to two filled images and two edge transforms.
 * Nothing is carried from one frame to the next, so a changed rate, limit or part shows at the
 * next Update. Parts are resolved at the moment of use.
 */
#include "host/ui/gadgets/ChargeArea.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "host/ui/gadgets/GadgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace {

// Looks the image up on each call instead of keeping it, so a sector that was reassigned is
// followed without further steps.
engine::Image& ImageOf(const engine::Handle<engine::Transform>& sector) {
    engine::Image* image = widget_fields::Require(sector).GetComponent<engine::Image>();
    if (image == nullptr) {
        throw engine::NullReferenceError();
    }
    return *image;
}

}  // namespace

void ChargeArea::Register() {
    engine::ComponentRegistry::Register<ChargeArea>(kTypeName);
}

void ChargeArea::Update() {
    // With minAngle 30, maxAngle 90 and rate 0.5 the angle is 60: each sector fills a third and
    // each edge turns 30 degrees. The rate is not clamped here, so 1.5 would give 120.
    const float angle = minAngle + (maxAngle - minAngle) * rate;
    const float fill = angle / 180.0f;
    // A missing part throws where it is reached, so the parts before it in this order have already
    // been updated for the frame.
    ImageOf(UpperArea).set_fillAmount(fill);
    ImageOf(LowerArea).set_fillAmount(fill);
    widget_fields::Require(UpperEdge).set_localEulerAngles({0.0f, 0.0f, angle / 2.0f});
    widget_fields::Require(LowerEdge).set_localEulerAngles({180.0f, 0.0f, angle / 2.0f});
}

void ChargeArea::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    gadget_fields::ReadTransform(fields, "UpperArea", UpperArea);
    gadget_fields::ReadTransform(fields, "LowerArea", LowerArea);
    gadget_fields::ReadTransform(fields, "UpperEdge", UpperEdge);
    gadget_fields::ReadTransform(fields, "LowerEdge", LowerEdge);
    widget_fields::Read(fields, "rate", rate);
    widget_fields::Read(fields, "minAngle", minAngle);
    widget_fields::Read(fields, "maxAngle", maxAngle);
}

nlohmann::json ChargeArea::SaveFields() const {
    using widget_fields::Json;
    return {{"UpperArea", Json(UpperArea.get())},
            {"LowerArea", Json(LowerArea.get())},
            {"UpperEdge", Json(UpperEdge.get())},
            {"LowerEdge", Json(LowerEdge.get())},
            {"rate", rate},
            {"minAngle", minAngle},
            {"maxAngle", maxAngle}};
}

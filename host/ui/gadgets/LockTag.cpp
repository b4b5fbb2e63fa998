/*
 * Computes the pose of nine transforms from one rate and keeps no animation state, so SetRate can
 * be called with rates in any order. Awake has to run first, because it gathers the layers that
 * SetRate walks; the bracket pieces are read straight from their fields. Handles are resolved at
 * each use, so a part destroyed in the meantime is noticed on the next call.
 */
#include "host/ui/gadgets/LockTag.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "host/ui/gadgets/GadgetFields.h"
#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector3.h"
#include "platform/ui/Image.h"

namespace {

engine::Transform& Part(const engine::Handle<engine::Transform>& part) {
    return widget_fields::Require(part);
}

// Reads the whole colour, changes its alpha and writes it back, so a tint set elsewhere survives.
void SetAlpha(const engine::Handle<engine::Transform>& piece, float alpha) {
    engine::Image* image = Part(piece).GetComponent<engine::Image>();
    if (image == nullptr) {
        throw engine::NullReferenceError();
    }
    engine::Color color = image->color();
    color.a = alpha;
    image->set_color(color);
}

}  // namespace

void LockTag::Register() {
    engine::ComponentRegistry::Register<LockTag>(kTypeName);
}

void LockTag::Awake() {
    // The order counts: a layer's index here multiplies blurRotateDelta in SetRate, so square, at
    // index 0, starts unrotated. The handles are copied, so a part field changed later does not
    // reach the layers until this runs again.
    _blurList = {square, blur_1, blur_2, blur_3, blur_4};
}

void LockTag::SetRate(float tagRate) {
    // Linear from 1 at rate 0 to the end scale at rate 1. With count 1 the end scale is 0.2, and
    // rate 0.5 gives 1 - 0.8 x 0.5 = 0.6.
    const float s = 1.0f - (1.0f - (static_cast<float>(count) * 0.05f + 0.15f)) * tagRate;
    for (size_t i = 0; i < _blurList.size(); ++i) {
        engine::Transform& layer = Part(_blurList[i]);
        layer.set_localScale({s, s, 1.0f});
        // 64-bit, so that script-set steps cannot overflow; the same wherever 32 bits suffice.
        const int64_t step = static_cast<int64_t>(i) * blurRotateDelta;
        // The turn still to make from the layer's starting angle to squareMaxRotate. With the
        // defaults, layer 2 has step 10 and span 190, so it stands at 10 degrees at rate 0, -85 at
        // rate 0.5 and -180 at rate 1.
        const int64_t span = step - static_cast<int64_t>(squareMaxRotate);
        layer.set_eulerAngles(
            {0.0f, 0.0f, static_cast<float>(step) - static_cast<float>(span) * tagRate});
    }

    // The extra distance outwards, which shrinks to 0 at rate 1 and leaves just the fixed offsets
    // below. With quarterDistance 121, rate 0.5 gives 60.5, so the upper piece stands at y 73.17
    // and the lower one at -72.99. Each piece moves on one axis and keeps its other coordinates.
    const float a = (1.0f - tagRate) * static_cast<float>(quarterDistance);
    engine::Transform& upper = Part(upperQuarter);
    engine::Vector3 at = upper.localPosition();
    upper.set_localPosition({at.x, a + 12.67f, at.z});
    engine::Transform& lower = Part(lowerQuarter);
    at = lower.localPosition();
    lower.set_localPosition({at.x, -12.49f - a, at.z});
    engine::Transform& left = Part(leftQuarter);
    at = left.localPosition();
    left.set_localPosition({-12.4f - a, at.y, at.z});
    engine::Transform& right = Part(rightQuarter);
    at = right.localPosition();
    right.set_localPosition({a + 12.62f, at.y, at.z});

    // Both branches meet at 0 for rate 0.75, so the fade starts without a jump. Rate 0.8 gives
    // 0.5, 0.85 gives 1 and 1 gives 2.5.
    const float alpha = tagRate < 0.75f ? 0.0f : 10.0f * tagRate - 7.5f;
    SetAlpha(upperQuarter, alpha);
    SetAlpha(lowerQuarter, alpha);
    SetAlpha(leftQuarter, alpha);
    SetAlpha(rightQuarter, alpha);
}

void LockTag::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    if (const auto* value = widget_fields::Find(fields, "count")) {
        // The type is tested first, because get would turn 1.5 into 1 without complaint. The range
        // is tested in 64 bits, before the cast below could wrap -1 to 4294967295.
        if (!value->is_number_integer() || value->get<int64_t>() < 0 ||
            value->get<int64_t>() > static_cast<int64_t>(UINT32_MAX)) {
            widget_fields::Bad("count", "must be an unsigned 32-bit integer");
        }
        count = static_cast<uint32_t>(value->get<int64_t>());
    }
    gadget_fields::ReadTransform(fields, "square", square);
    gadget_fields::ReadTransform(fields, "blur_1", blur_1);
    gadget_fields::ReadTransform(fields, "blur_2", blur_2);
    gadget_fields::ReadTransform(fields, "blur_3", blur_3);
    gadget_fields::ReadTransform(fields, "blur_4", blur_4);
    widget_fields::Read(fields, "blurRotateDelta", blurRotateDelta);
    widget_fields::Read(fields, "squareMaxRotate", squareMaxRotate);
    gadget_fields::ReadTransform(fields, "upperQuarter", upperQuarter);
    gadget_fields::ReadTransform(fields, "lowerQuarter", lowerQuarter);
    gadget_fields::ReadTransform(fields, "leftQuarter", leftQuarter);
    gadget_fields::ReadTransform(fields, "rightQuarter", rightQuarter);
    widget_fields::Read(fields, "quarterDistance", quarterDistance);
}

nlohmann::json LockTag::SaveFields() const {
    using widget_fields::Json;
    // _blurList is left out, since Awake rebuilds it from the five layer fields.
    return {{"count", count},
            {"square", Json(square.get())},
            {"blur_1", Json(blur_1.get())},
            {"blur_2", Json(blur_2.get())},
            {"blur_3", Json(blur_3.get())},
            {"blur_4", Json(blur_4.get())},
            {"blurRotateDelta", blurRotateDelta},
            {"squareMaxRotate", squareMaxRotate},
            {"upperQuarter", Json(upperQuarter.get())},
            {"lowerQuarter", Json(lowerQuarter.get())},
            {"leftQuarter", Json(leftQuarter.get())},
            {"rightQuarter", Json(rightQuarter.get())},
            {"quarterDistance", quarterDistance}};
}

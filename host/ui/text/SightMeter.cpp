/*
 * Writes the component's own local x and y into a text each frame. Start takes that text from
 * MeterTF, and Update depends on it, so MeterTF must be set before Start runs.
 */
#include "host/ui/text/SightMeter.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/ui/Text.h"

namespace {

// "{0:D3}": at least three digits, the sign in front of them (C's "%.3d", not "%03d").
std::string ThreeDigits(float value) {
    // The longest result, "-2147483648", takes 11 characters and a terminator, so 16 bytes cannot
    // truncate it. A value of -0.5 becomes 0 and prints as "000" without a sign.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.3d", engine::Mathf::ToIntSaturated(value));
    return buffer;
}

}  // namespace

void SightMeter::Register() {
    engine::ComponentRegistry::Register<SightMeter>(kTypeName);
}

std::string SightMeter::Format(float x, float y) {
    return "(" + ThreeDigits(x) + "," + ThreeDigits(y) + ")";
}

void SightMeter::Start() {
    text = engine::HandleOf(widget_fields::Require(MeterTF).GetComponent<engine::Text>());
}

void SightMeter::Update() {
    engine::Text& shown = widget_fields::Require(text);
    // The position comes from this component's transform, not from MeterTF, which just carries the
    // text.
    const engine::Vector3& position = transform()->localPosition();
    shown.set_text(Format(position.x, position.y));
}

void SightMeter::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "MeterTF", MeterTF);
}

nlohmann::json SightMeter::SaveFields() const {
    return {{"MeterTF", widget_fields::Json(MeterTF.get())}};
}

/*
 * Holds two alpha-test values and carries them through template JSON under their member names.
 */
#include "host/ui/graphics/AlphaCheck.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"

void AlphaCheck::Register() {
    engine::ComponentRegistry::Register<AlphaCheck>(kTypeName);
}

void AlphaCheck::LoadFields(const nlohmann::json& fields) {
    // When the check returns false, both values stay as they are, be they defaults or set by a
    // script.
    if (widget_fields::CheckObject(fields, kTypeName)) {
        widget_fields::Read(fields, "AlphaThreshold", AlphaThreshold);
        widget_fields::Read(fields, "IncludeMaterialAlpha", IncludeMaterialAlpha);
    }
}

nlohmann::json AlphaCheck::SaveFields() const {
    return {{"AlphaThreshold", AlphaThreshold}, {"IncludeMaterialAlpha", IncludeMaterialAlpha}};
}

// Checked reads of the effects' colour fields (private to this folder), beside the widgets'
// shared readers.
#pragma once

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/Color.h"
#include "platform/core/Color32.h"

namespace effect_fields {

// [r, g, b, a] of finite floats.
inline void Read(const nlohmann::json& fields, const char* key, engine::Color& out) {
    // When there is no value, out is left alone, so the component's default colour stands.
    const auto* value = widget_fields::Find(fields, key);
    if (value == nullptr) {
        return;
    }
    if (!value->is_array() || value->size() != 4) {
        widget_fields::Bad(key, "must be [r, g, b, a]");
    }
    out = {widget_fields::Number((*value)[0], key), widget_fields::Number((*value)[1], key),
           widget_fields::Number((*value)[2], key), widget_fields::Number((*value)[3], key)};
}

// [r, g, b, a] of integers 0..255.
inline void Read(const nlohmann::json& fields, const char* key, engine::Color32& out) {
    const auto* value = widget_fields::Find(fields, key);
    if (value == nullptr) {
        return;
    }
    if (!value->is_array() || value->size() != 4) {
        widget_fields::Bad(key, "must be [r, g, b, a] of bytes");
    }
    uint8_t parts[4];
    for (size_t i = 0; i < 4; ++i) {
        const auto& part = (*value)[i];
        // The integer test comes first, so get is not tried on a string. Reading as int64_t keeps
        // 256 from wrapping to 0 and -1 to 255 in the cast.
        if (!part.is_number_integer() || part.get<int64_t>() < 0 || part.get<int64_t>() > 255) {
            widget_fields::Bad(key, "must be [r, g, b, a] of bytes");
        }
        parts[i] = static_cast<uint8_t>(part.get<int64_t>());
    }
    // Written only after all four parts are read, so out does not end up half changed.
    out = {parts[0], parts[1], parts[2], parts[3]};
}

// Same order as Read expects, so a saved colour loads back.
inline nlohmann::json Json(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}
// The bytes are stored as JSON integers, which the integer check in Read accepts.
inline nlohmann::json Json(const engine::Color32& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace effect_fields

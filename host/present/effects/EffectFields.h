// Reading the effect components' authored float fields from scene and template data.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"

namespace effect_fields {

// Sets `target` from fields[name] when present: a finite number in the float range, or
// ArgumentError naming the type and the field, with `target` unchanged.
inline void ReadFloat(const nlohmann::json& fields, const char* type, const char* name,
                      float& target) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return;
    }
    std::optional<float> value =
        it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        throw engine::ArgumentError(std::string(type) + ": \"" + name +
                                    "\" must be a finite number");
    }
    target = *value;
}

inline void RequireObject(const nlohmann::json& fields, const char* type) {
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(type) + ": fields must be a JSON object");
    }
}

}  // namespace effect_fields

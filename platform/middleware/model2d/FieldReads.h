// Checked reads of component fields shared by the model runtime's loaders (private header).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Vector3.h"

namespace middleware::model2d::fields {

inline void RequireObject(const nlohmann::json& fields, const char* type) {
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(type) + ": fields must be a JSON object");
    }
}

[[noreturn]] inline void Bad(const char* type, const char* name, const char* expected) {
    throw engine::ArgumentError(std::string(type) + ": field \"" + name + "\" must be " +
                                expected);
}

inline void ReadFloat(const nlohmann::json& fields, const char* type, const char* name,
                      float& out) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return;
    }
    std::optional<float> value =
        it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        Bad(type, name, "a finite number");
    }
    out = *value;
}

// [x, y, z] of finite numbers.
inline bool ReadVector3(const nlohmann::json& value, engine::Vector3& out) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    float xyz[3];
    for (size_t i = 0; i < 3; ++i) {
        std::optional<float> f =
            value[i].is_number() ? engine::FiniteFloat(value[i].get<double>()) : std::nullopt;
        if (!f) {
            return false;
        }
        xyz[i] = *f;
    }
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

}  // namespace middleware::model2d::fields

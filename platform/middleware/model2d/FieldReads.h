// Checked reads of component fields shared by the model runtime's loaders (private header).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FieldReads.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Vector3.h"

namespace middleware::model2d::fields {

using engine::field_reads::Bad;
using engine::field_reads::ReadFloat;
using engine::field_reads::RequireObject;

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

/*
 * Loads and saves a light's settings as JSON and registers the component under its type name.
 * LoadFields takes type, color, intensity and range in that order and stores each before it looks
 * at the next, so an error in a later field leaves the earlier ones stored. A missing field keeps
 * its present value. SaveFields writes the same four keys, with color as a four-element array.
 */
#include "platform/render/Light.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"

namespace engine {
namespace {

[[noreturn]] void BadField(const char* name, const char* expected) {
    throw ArgumentError(std::string("Light: field \"") + name + "\" must be " + expected);
}

void ReadFloat(const nlohmann::json& fields, const char* name, float& out) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return;
    }
    // A value that is not a number, null included, ends in the same error as one FiniteFloat
    // rejects, so out changes only for an accepted number.
    std::optional<float> value = it->is_number() ? FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        BadField(name, "a finite number");
    }
    out = *value;
}

}  // namespace

void Light::Register() {
    ComponentRegistry::Register<Light>(kTypeName);
}

void Light::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw ArgumentError("Light: fields must be a JSON object");
    }
    if (auto it = fields.find("type"); it != fields.end()) {
        // The range is tested on the JSON number before it is narrowed: 4294967297 is refused
        // here, whereas a cast to 32 bits first would make it 1.
        if (!it->is_number_integer() || *it < 0 || *it > 4) {
            BadField("type", "0 (spot), 1 (directional), 2 (point), 3 (area) or 4 (disc)");
        }
        type_ = static_cast<LightType>(it->get<int32_t>());
    }
    if (auto it = fields.find("color"); it != fields.end()) {
        float four[4];
        bool ok = it->is_array() && it->size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) {
            std::optional<float> c =
                (*it)[i].is_number() ? FiniteFloat((*it)[i].get<double>()) : std::nullopt;
            ok = c.has_value();
            if (ok) {
                four[i] = *c;
            }
        }
        if (!ok) {
            BadField("color", "[r, g, b, a] of finite numbers");
        }
        color_ = {four[0], four[1], four[2], four[3]};
    }
    ReadFloat(fields, "intensity", intensity_);
    ReadFloat(fields, "range", range_);
}

nlohmann::json Light::SaveFields() const {
    return {
        {"type", static_cast<int32_t>(type_)},
        {"color", {color_.r, color_.g, color_.b, color_.a}},
        {"intensity", intensity_},
        {"range", range_},
    };
}

}  // namespace engine

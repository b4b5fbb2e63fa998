/*
 * Blends incoming values into a model parameter and loads or saves its numbers. Writers share the
 * one value member, so each blend builds on what the last one left and the order of calls matters.
 */
#include "platform/middleware/model2d/Model2DParameter.h"

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/middleware/model2d/FieldReads.h"

namespace middleware::model2d {

std::string Model2DParameter::parameterName() const {
    engine::SceneObject* object = sceneObject();
    return object ? object->name() : std::string();
}

void Model2DParameter::BlendToValue(ParameterBlendMode mode, float blended, float weight) {
    // With value 2, blended 6 and weight 0.5, Override gives 4, Additive gives 5 and Multiply
    // gives 7. For finite numbers, a weight of 0 leaves the value as it was in these three modes.
    switch (mode) {
        case ParameterBlendMode::Override:
            value = value + (blended - value) * weight;
            break;
        case ParameterBlendMode::Additive:
            value = value + blended * weight;
            break;
        case ParameterBlendMode::Multiply:
            value = value * (1.0f + (blended - 1.0f) * weight);
            break;
    }
}

void Model2DParameter::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    fields::RequireObject(fields, kTypeName);
    fields::ReadFloat(fields, kTypeName, "value", value);
    fields::ReadFloat(fields, kTypeName, "minimum", minimum);
    fields::ReadFloat(fields, kTypeName, "maximum", maximum);
}

nlohmann::json Model2DParameter::SaveFields() const {
    return {{"value", value}, {"minimum", minimum}, {"maximum", maximum}};
}

}  // namespace middleware::model2d

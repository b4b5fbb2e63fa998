// One parameter of a deformable 2D model: a component on its own object, named by that object.
// Animation, look parameters, physics and scripts blend values into it; nothing clamps it here.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/middleware/model2d/ParameterBlendMode.h"

namespace middleware::model2d {

class Model2DParameter : public engine::Component {
public:
    static constexpr const char* kTypeName = "Model2DParameter";

    float value = 0.0f;
    float minimum = -1.0f;
    float maximum = 1.0f;

    // The object's name ("" once the object is gone).
    std::string parameterName() const;

    // override: current + (value - current) x weight; additive: current + value x weight;
    // multiply: current x (1 + (value - 1) x weight). An unknown mode changes nothing.
    void BlendToValue(ParameterBlendMode mode, float blended, float weight = 1.0f);

    // Fields: value, minimum, maximum (finite numbers, each optional). Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace middleware::model2d

// A look parameter: sits on a parameter's object and turns a look target into a value for that
// parameter. Evaluate follows the raw value factorX x target.x + factorY x target.y by the
// fraction `follow` per call, so it carries state from one evaluation to the next.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace middleware::model2d {

class LookParameter : public engine::Component {
public:
    static constexpr const char* kTypeName = "LookParameter";

    float factorX = 0.0f;
    float factorY = 0.0f;
    // 0..1: the share of the way from the last output to the raw value taken per evaluation.
    float follow = 1.0f;

    float Evaluate(const engine::Vector3& target);
    // The output of the last evaluation (0 before the first).
    float lastValue() const { return last_; }

    // Fields: factorX, factorY (finite numbers), follow (0..1); each optional. Throws
    // ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    float last_ = 0.0f;
};

}  // namespace middleware::model2d

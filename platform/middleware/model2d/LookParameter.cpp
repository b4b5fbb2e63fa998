/*
 * Smooths a look target into one value and loads or saves the numbers that steer it; the running
 * output is not saved.
 */
#include "platform/middleware/model2d/LookParameter.h"

#include <nlohmann/json.hpp>

#include "platform/middleware/model2d/FieldReads.h"

namespace middleware::model2d {

float LookParameter::Evaluate(const engine::Vector3& target) {
    const float raw = factorX * target.x + factorY * target.y;
    // With follow 0.5 and raw held at 8, calls from rest give 4, 6, 7. The step is per call, so
    // calling more often converges faster.
    last_ = last_ + (raw - last_) * follow;
    return last_;
}

void LookParameter::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    fields::RequireObject(fields, kTypeName);
    float f = follow;
    fields::ReadFloat(fields, kTypeName, "follow", f);
    if (f < 0.0f || f > 1.0f) {
        fields::Bad(kTypeName, "follow", "a number from 0 to 1");
    }
    fields::ReadFloat(fields, kTypeName, "factorX", factorX);
    fields::ReadFloat(fields, kTypeName, "factorY", factorY);
    follow = f;
}

nlohmann::json LookParameter::SaveFields() const {
    return {{"factorX", factorX}, {"factorY", factorY}, {"follow", follow}};
}

}  // namespace middleware::model2d

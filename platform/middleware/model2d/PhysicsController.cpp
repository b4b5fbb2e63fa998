/*
 * Drives a model's output parameters from weighted sums of its inputs, smoothed by one motion per
 * rig setting. Initialize and OnEnable both go through Rest, which keeps motion_ as long as the
 * rig's settings; LateUpdate indexes the two side by side and relies on that.
 */
#include "platform/middleware/model2d/PhysicsController.h"

#include <limits>

#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/middleware/model2d/Model2DParameter.h"

namespace middleware::model2d {

void PhysicsController::Initialize(std::shared_ptr<const PhysicsRig> rig) {
    rig_ = std::move(rig);
    ++initialize_count_;
    Rest();
}

void PhysicsController::Rest() {
    // Resizes and zeroes in one step, so no value or velocity from an earlier rig carries over.
    motion_.assign(rig_ ? rig_->settings.size() : 0, Motion{});
}

void PhysicsController::OnEnable() {
    ++enable_count_;
    Rest();
}

void PhysicsController::LateUpdate() {
    const Model2D* model = GetComponent<Model2D>();
    if (!rig_ || model == nullptr) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    for (size_t i = 0; i < rig_->settings.size(); ++i) {
        const PhysicsSetting& setting = rig_->settings[i];
        float target = 0.0f;
        for (const PhysicsInput& input : setting.inputs) {
            // A name the model lacks adds nothing. Inputs of 0.5 and 1 with weights 2 and 0.5 give
            // a target of 1.5.
            if (const Model2DParameter* parameter = model->FindParameter(input.parameter)) {
                target += parameter->value * input.weight;
            }
        }
        Motion& motion = motion_[i];
        motion.value = engine::Mathf::SmoothDamp(motion.value, target, motion.velocity,
                                                 setting.smoothTime,
                                                 std::numeric_limits<float>::infinity(), dt);
        for (const PhysicsOutput& output : setting.outputs) {
            // Written straight into the model, so a later setting that reads this parameter sees
            // the new value in the same frame.
            if (Model2DParameter* parameter = model->FindParameter(output.parameter)) {
                parameter->BlendToValue(ParameterBlendMode::Override, motion.value * output.scale);
            }
        }
    }
}

}  // namespace middleware::model2d

// The model's physics controller: once initialised with a rig, it moves the rig's output
// parameters of the model on its object from their inputs in each late update (after
// animation). Enabling it again restarts the motion from rest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/middleware/model2d/PhysicsRig.h"

namespace middleware::model2d {

class PhysicsController : public engine::Component {
public:
    static constexpr const char* kTypeName = "PhysicsController";

    void Initialize(std::shared_ptr<const PhysicsRig> rig);
    const std::shared_ptr<const PhysicsRig>& rig() const { return rig_; }
    // How often it was initialised and enabled (tests read them).
    int32_t initializeCount() const { return initialize_count_; }
    int32_t enableCount() const { return enable_count_; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Motion {
        float value = 0.0f;
        float velocity = 0.0f;
    };
    void Rest();

    std::shared_ptr<const PhysicsRig> rig_;
    std::vector<Motion> motion_;  // one per setting
    int32_t initialize_count_ = 0;
    int32_t enable_count_ = 0;
};

}  // namespace middleware::model2d

// A model's physics rig, read from the runtime's physics JSON (docs/model2d.md): settings that
// each follow a weighted sum of input parameters with critically damped smoothing and write it,
// scaled, to output parameters. The reader checks every field: a bad file fails as a whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace middleware::model2d {

struct PhysicsInput {
    std::string parameter;
    float weight = 1.0f;
};

struct PhysicsOutput {
    std::string parameter;
    float scale = 1.0f;
};

struct PhysicsSetting {
    std::string name;
    std::vector<PhysicsInput> inputs;
    std::vector<PhysicsOutput> outputs;
    float smoothTime = 0.1f;  // seconds
};

struct PhysicsRig {
    static constexpr int kVersion = 1;
    // Limits of one file, so a hostile file cannot make a rig of any size.
    static constexpr size_t kMaxSettings = 256;
    static constexpr size_t kMaxPorts = 64;  // inputs or outputs of one setting
    static constexpr size_t kMaxNameLength = 256;

    std::vector<PhysicsSetting> settings;

    // Throws engine::ArgumentError naming the first bad field ("physics rig: ...").
    static std::shared_ptr<const PhysicsRig> FromJson(std::string_view text);
};

}  // namespace middleware::model2d

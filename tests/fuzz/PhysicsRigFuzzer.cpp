// The model runtime's physics rig reader over arbitrary bytes: a file either fails with the
// reader's argument error or gives a rig inside the reader's limits with finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Errors.h"
#include "platform/middleware/model2d/PhysicsRig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using middleware::model2d::PhysicsRig;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto rig = PhysicsRig::FromJson(text);
        if (rig->settings.size() > PhysicsRig::kMaxSettings) {
            std::abort();
        }
        for (const auto& setting : rig->settings) {
            if (setting.inputs.empty() || setting.outputs.empty() ||
                setting.inputs.size() > PhysicsRig::kMaxPorts ||
                setting.outputs.size() > PhysicsRig::kMaxPorts ||
                !std::isfinite(setting.smoothTime) || setting.smoothTime < 0.0f) {
                std::abort();
            }
            for (const auto& input : setting.inputs) {
                if (input.parameter.empty() || !std::isfinite(input.weight)) {
                    std::abort();
                }
            }
            for (const auto& output : setting.outputs) {
                if (output.parameter.empty() || !std::isfinite(output.scale)) {
                    std::abort();
                }
            }
        }
    } catch (const engine::ArgumentError&) {
    }
    return 0;
}

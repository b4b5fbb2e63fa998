// QualitySettings: process-wide values, set by start-up code, the scripts or tests.
#include "platform/render/QualitySettings.h"

#include <cmath>

#include "platform/core/Errors.h"

namespace engine {
namespace {

float& LodBias() {
    static float bias = 1.0f;
    return bias;
}

}  // namespace

float QualitySettings::lodBias() {
    return LodBias();
}

void QualitySettings::set_lodBias(float bias) {
    if (!std::isfinite(bias) || !(bias > 0.0f)) {
        throw ArgumentError("lodBias must be a finite value above 0");
    }
    LodBias() = bias;
}

}  // namespace engine

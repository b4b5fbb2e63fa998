// ShaderPreComputationUtil: the (z, w) pairs of the shaders' step functions.
#include "host/render/ShaderPreComputationUtil.h"

#include <cmath>

namespace KVRS::Rendering {
namespace {

// Keeps the division finite for empty and reversed ranges.
float StepWidth(float from, float to) {
    return std::fmax(to - from, 0.0001f);
}

}  // namespace

glm::vec2 ShaderPreComputationUtil::ConvertLerp2(float from, float to) {
    return {to - from, from};
}

glm::vec2 ShaderPreComputationUtil::ConvertLinearStep2(float from, float to) {
    float d = StepWidth(from, to);
    return {1.0f / d, -from / d};
}

glm::vec2 ShaderPreComputationUtil::ConvertSmoothStep2(float from, float to) {
    return ConvertLinearStep2(from, to);
}

glm::vec2 ShaderPreComputationUtil::ConvertIvnLinearStep2(float from, float to) {
    float d = StepWidth(from, to);
    return {-1.0f / d, to / d};
}

}  // namespace KVRS::Rendering

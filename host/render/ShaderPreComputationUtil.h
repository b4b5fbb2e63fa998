// Scale and bias pairs (z, w) with which a shader evaluates the linear part of an interpolation
// or step function as x * z + w. A consumer clamps the step's linear part to [0, 1] and applies
// s * s * (3 - 2s) for the smooth step.
#pragma once

#include <glm/vec2.hpp>

namespace KVRS::Rendering {

class ShaderPreComputationUtil {
public:
    ShaderPreComputationUtil() = default;

    // (to - from, from).
    static glm::vec2 ConvertLerp2(float from, float to);
    // (x - from) / d, with d = max(to - from, 0.0001) (0.0001 for a NaN difference).
    static glm::vec2 ConvertLinearStep2(float from, float to);
    // The same pair as ConvertLinearStep2.
    static glm::vec2 ConvertSmoothStep2(float from, float to);
    // (to - x) / d.
    static glm::vec2 ConvertIvnLinearStep2(float from, float to);
};

}  // namespace KVRS::Rendering

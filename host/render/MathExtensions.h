// Direction, scalar and colour helpers shared by the render runtime's job kernels and its
// hot-update half. All arithmetic is single precision in the documented order.
#pragma once

#include <cstdint>
#include <glm/ext/quaternion_float.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

class MathExtensions {
public:
    static glm::vec3 ToF3(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
    static glm::vec4 ToF4(const engine::Vector4& v) { return {v.x, v.y, v.z, v.w}; }
    // Columns of q's rotation matrix, q = (x, y, z, w), not normalised first.
    static glm::mat3 getmatrixfromquaternion(const glm::quat& q);
    // Per-component quotient; the zero vector when scale.x * scale.y * scale.z is approximately 0.
    static glm::vec3 Divide(const glm::vec3& aVector, const glm::vec3& scale);
    static engine::Vector3 Vector3Divide(const engine::Vector3& aVector,
                                         const engine::Vector3& scale);
    // Smallest power of two not below v for 1 <= v <= 2^30; 0 for v <= 0.
    static int32_t NearestPower2(int32_t v);
    static float SmoothStep(float from, float to, float t);
    // Limits dir.y to [-yVal, yVal] and rescales x and z so a unit vector stays unit length.
    static void ClampLightDirection(glm::vec3& dir, float yVal);
    // Scales the colour so that alpha times its luminance lies within [minVal, maxVal]; alpha
    // becomes that value. A colour of zero luminance keeps r, g and b.
    static void ClampLightLuminance(engine::Color& col, float minVal, float maxVal);
    // viewDir turned toward lightDir by half the angle between them, normalised.
    static glm::vec3 GetHVector(const glm::vec3& lightDir, const glm::vec3& viewDir);
    // from turned toward to by the whole angle between them, or by at most 2 * t radians.
    static glm::vec3 LerpDir(const glm::vec3& from, const glm::vec3& to, float t);
};

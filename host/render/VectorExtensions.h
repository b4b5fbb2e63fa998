// Small vector helpers of the render runtime on glm's float vectors; also the quaternion-vector
// product that the direction operations of MathExtensions use.
#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace KVRS::Rendering {

class VectorExtensions {
public:
    static glm::vec3 MakeVec3(float x, float y, float z) { return {x, y, z}; }
    static glm::vec4 MakeVec4(const glm::vec3& v, float w) { return {v.x, v.y, v.z, w}; }
    // d1.x * d2.y - d1.y * d2.x.
    static float Cross(const glm::vec2& d1, const glm::vec2& d2);
    // Cross of (a - o) and (b - o).
    static float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b);
    // True when the squared distance is at most the smallest positive float: exact equality in
    // all but the subnormal range, not a tolerance.
    static bool CompareApproximately(const glm::vec3& rhs, const glm::vec3& lhs);
    // z² + (x² + y²).
    static float SqrMagnitude(const glm::vec3& rhs);
    // rhs rotated by the quaternion lhs, applied as is (no normalisation).
    static glm::vec3 RotateVectorByQuat(const glm::vec3& rhs, const glm::quat& lhs);
};

}  // namespace KVRS::Rendering

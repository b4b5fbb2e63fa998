// Vector arithmetic in the fixed left-to-right order the render runtime's shared bit patterns
// depend on. glm's matrix-vector product sums its columns pairwise ((c0x + c1y) + (c2z + c3w)),
// so the kernels use these instead of glm's operators wherever a sum of products is formed.
#pragma once

#include <cmath>
#include <glm/ext/quaternion_float.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace KVRS::Rendering::ordered {

inline float Dot(const glm::vec3& a, const glm::vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float Length(const glm::vec3& a) {
    return std::sqrt(Dot(a, a));
}

inline glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Divided by its length when that exceeds 1e-5, otherwise (NaN included) the zero vector.
inline glm::vec3 Normalise(const glm::vec3& a) {
    float length = Length(a);
    return length > 0.00001f ? a / length : glm::vec3(0.0f);
}

inline glm::vec3 Abs(const glm::vec3& a) {
    return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
}

// c0 * v.x + c1 * v.y + c2 * v.z + c3 * v.w, summed left to right.
inline glm::vec4 Mul(const glm::mat4& m, const glm::vec4& v) {
    return m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w;
}

// glm's quaternion constructor takes w first; the render runtime writes (x, y, z, w).
inline glm::quat MakeQuat(float x, float y, float z, float w) {
    return glm::quat(w, x, y, z);
}

}  // namespace KVRS::Rendering::ordered

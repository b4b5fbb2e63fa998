// VectorExtensions: 2D cross products, exact comparison and the quaternion-vector product.
#include "host/render/VectorExtensions.h"

#include <limits>

namespace KVRS::Rendering {

// Plain component arithmetic without shared state; no input is normalised or checked, so callers
// answer for lengths and NaN.
float VectorExtensions::Cross(const glm::vec2& d1, const glm::vec2& d2) {
    return d1.x * d2.y - d1.y * d2.x;
}

// The sign gives the turn from a to b around o: o = (0, 0), a = (1, 0), b = (0, 1) gives 1,
// swapping a and b gives -1, and collinear points give 0.
float VectorExtensions::Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool VectorExtensions::CompareApproximately(const glm::vec3& rhs, const glm::vec3& lhs) {
    float dx = rhs.x - lhs.x;
    float dy = rhs.y - lhs.y;
    float dz = rhs.z - lhs.z;
    // A NaN component makes the comparison false, so such a vector does not even equal itself.
    return dx * dx + dy * dy + dz * dz <= std::numeric_limits<float>::denorm_min();
}

float VectorExtensions::SqrMagnitude(const glm::vec3& rhs) {
    return rhs.z * rhs.z + (rhs.x * rhs.x + rhs.y * rhs.y);
}

glm::vec3 VectorExtensions::RotateVectorByQuat(const glm::vec3& rhs, const glm::quat& lhs) {
    const float x = lhs.x, y = lhs.y, z = lhs.z, w = lhs.w;
    const float X = x * 2.0f, Y = y * 2.0f, Z = z * 2.0f;
    const glm::vec3& v = rhs;
    // These are the rows of the rotation matrix, valid for a unit quaternion. For z = 1 and the
    // rest 0, a half turn, (1, 0, 0) becomes (-1, 0, 0).
    return {(1.0f - (y * Y + z * Z)) * v.x + (x * Y - w * Z) * v.y + (x * Z + w * Y) * v.z,
            (x * Y + w * Z) * v.x + (1.0f - (x * X + z * Z)) * v.y + (y * Z - w * X) * v.z,
            (x * Z - w * Y) * v.x + (y * Z + w * X) * v.y + (1.0f - (x * X + y * Y)) * v.z};
}

}  // namespace KVRS::Rendering

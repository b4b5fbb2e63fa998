// FrustumPlane constructors and conversions to and from the engine's plane.
#include "host/render/FrustumPlane.h"

#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/gtx/hash.hpp>

#include "host/render/OrderedMath.h"

namespace KVRS::Rendering {
namespace {

// Builds planes as one four-float value, a unit normal with the distance in w, and turns them back
// into the engine's type. The constructors from geometry each pass their normal through
// UnitNormal, and the engine plane goes through the normal-and-distance constructor.
glm::vec3 UnitNormal(const glm::vec3& v) {
    return v / ordered::Length(v);
}

}  // namespace

FrustumPlane::FrustumPlane(const glm::vec3& inNormal, const glm::vec3& inPoint) {
    glm::vec3 n = UnitNormal(inNormal);
    m_Normal = glm::vec4(n, -ordered::Dot(n, inPoint));
}

// d is stored unscaled as the distance for the unit normal: (0, 0, 2) with d = 4 gives (0, 0, 1,
// 4).
FrustumPlane::FrustumPlane(const glm::vec3& inNormal, float d)
    : m_Normal(UnitNormal(inNormal), d) {}

FrustumPlane::FrustumPlane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Swapping b and c flips the normal, and collinear points give NaN.
    glm::vec3 n = UnitNormal(ordered::Cross(b - a, c - a));
    m_Normal = glm::vec4(n, -ordered::Dot(n, a));
}

FrustumPlane::FrustumPlane(const engine::Plane& plane)
    : FrustumPlane(glm::vec3(plane.normal.x, plane.normal.y, plane.normal.z), plane.distance) {}

FrustumPlane::operator engine::Plane() const {
    glm::vec3 n = ordered::Normalise(glm::vec3(m_Normal));
    engine::Plane plane;
    plane.normal = {n.x, n.y, n.z};
    plane.distance = m_Normal.w;
    return plane;
}

std::size_t FrustumPlane::GetHashCode() const {
    return std::hash<glm::vec4>{}(m_Normal);
}

}  // namespace KVRS::Rendering

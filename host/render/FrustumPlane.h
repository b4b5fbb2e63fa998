// A plane of a view frustum as one 4-float value: unit normal in x, y, z and the distance term
// in w. A point p is on the inner side when dot(normal, p) + w > 0.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Plane.h"

namespace KVRS::Rendering {

struct FrustumPlane {
    glm::vec4 m_Normal{0.0f};

    FrustumPlane() = default;
    // The normal is divided by its length without a threshold: a zero normal gives NaN
    // components, which never cull.
    FrustumPlane(const glm::vec3& inNormal, const glm::vec3& inPoint);
    FrustumPlane(const glm::vec3& inNormal, float d);
    // Through three points; the normal is along cross(b - a, c - a).
    FrustumPlane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    FrustumPlane(const engine::Plane& plane);
    // The normal is renormalised (zero when shorter than 1e-5); the distance is w.
    operator engine::Plane() const;

    const glm::vec4& normal() const { return m_Normal; }
    void set_normal(const glm::vec4& value) { m_Normal = value; }

    bool Equals(const FrustumPlane& other) const { return *this == other; }
    bool operator==(const FrustumPlane& other) const { return m_Normal == other.m_Normal; }
    std::size_t GetHashCode() const;
};

}  // namespace KVRS::Rendering

template <>
struct std::hash<KVRS::Rendering::FrustumPlane> {
    std::size_t operator()(const KVRS::Rendering::FrustumPlane& p) const { return p.GetHashCode(); }
};

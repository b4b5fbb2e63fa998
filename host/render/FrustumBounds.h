// Axis-aligned box of every bounds array of the floor-tile and terrain kernels, stored as center
// and half size; copied by value into job data.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/vec3.hpp>

#include "platform/core/Bounds.h"

namespace KVRS::Rendering {

struct FrustumBounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half size per axis

    FrustumBounds() = default;
    FrustumBounds(const glm::vec3& center_, const glm::vec3& extents_)
        : center(center_), extents(extents_) {}
    FrustumBounds(const engine::Bounds& bounds)
        : center(bounds.center.x, bounds.center.y, bounds.center.z),
          extents(bounds.extents.x, bounds.extents.y, bounds.extents.z) {}
    // Same center, size twice the extents.
    operator engine::Bounds() const;

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    void SetMinMax(const glm::vec3& min, const glm::vec3& max);
    // A NaN coordinate leaves its axis as it was.
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const FrustumBounds& box);
    // Boundaries inclusive.
    bool Contains(const glm::vec3& point) const;
    bool Contains(const FrustumBounds& box) const;

    bool Equals(const FrustumBounds& other) const { return *this == other; }
    bool operator==(const FrustumBounds& other) const {
        return center == other.center && extents == other.extents;
    }
    std::size_t GetHashCode() const;
};

}  // namespace KVRS::Rendering

template <>
struct std::hash<KVRS::Rendering::FrustumBounds> {
    std::size_t operator()(const KVRS::Rendering::FrustumBounds& b) const {
        return b.GetHashCode();
    }
};

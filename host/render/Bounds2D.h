// Axis-aligned 2D box of the render runtime's job data, stored as center and half size.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>

#include "platform/core/Bounds.h"

namespace KVRS::Rendering {

struct Bounds2D {
    glm::vec2 center{0.0f};
    glm::vec2 extents{0.0f};  // half size per axis

    Bounds2D() = default;
    Bounds2D(const glm::vec2& center_, const glm::vec2& extents_)
        : center(center_), extents(extents_) {}
    // The horizontal plane of the engine's box: x and z.
    Bounds2D(const engine::Bounds& bounds)
        : center(bounds.center.x, bounds.center.z), extents(bounds.extents.x, bounds.extents.z) {}

    glm::vec2 min() const { return center - extents; }
    glm::vec2 max() const { return center + extents; }

    void SetMinMax(const glm::vec2& min, const glm::vec2& max);
    // A NaN coordinate leaves its axis as it was.
    void Encapsulate(const glm::vec2& point);
    void Encapsulate(const Bounds2D& box);
    // Boundaries inclusive.
    bool Contains(const glm::vec2& point) const;
    bool Contains(const Bounds2D& box) const;

    bool Equals(const Bounds2D& other) const { return *this == other; }
    bool operator==(const Bounds2D& other) const {
        return center == other.center && extents == other.extents;
    }
    std::size_t GetHashCode() const;
};

}  // namespace KVRS::Rendering

template <>
struct std::hash<KVRS::Rendering::Bounds2D> {
    std::size_t operator()(const KVRS::Rendering::Bounds2D& b) const { return b.GetHashCode(); }
};

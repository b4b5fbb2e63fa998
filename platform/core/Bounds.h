// Axis-aligned box given by its center and extents (half its size).
#pragma once

#include <string>

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size)
        : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void set_size(const Vector3& size) { extents = size * 0.5f; }
    void set_min(const Vector3& value) { SetMinMax(value, max()); }
    void set_max(const Vector3& value) { SetMinMax(min(), value); }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box to take in the point (or box).
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& bounds);
    // Adds amount to the size on every axis.
    void Expand(float amount);
    void Expand(const Vector3& amount);

    // Faces inclusive.
    bool Contains(const Vector3& point) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& other) const;
    // True when the ray meets the box; distance is where it enters (0 from inside).
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const;
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;
    std::string ToString() const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}
constexpr bool operator!=(const Bounds& a, const Bounds& b) {
    return !(a == b);
}

}  // namespace engine

// Shared arithmetic of the center-and-extents boxes (Bounds2D, FrustumBounds), written once for
// glm vectors of any length. min and max that skip NaN come from fmin / fmax.
#pragma once

#include <cmath>
#include <glm/vector_relational.hpp>

namespace KVRS::Rendering::axisbox {

template <typename Vec>
void SetMinMax(Vec& center, Vec& extents, const Vec& min, const Vec& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

template <typename Vec>
void Encapsulate(Vec& center, Vec& extents, const Vec& point) {
    Vec lo = center - extents;
    Vec hi = center + extents;
    for (typename Vec::length_type i = 0; i < Vec::length(); ++i) {
        lo[i] = std::fmin(lo[i], point[i]);
        hi[i] = std::fmax(hi[i], point[i]);
    }
    SetMinMax(center, extents, lo, hi);
}

template <typename Vec>
bool ContainsPoint(const Vec& min, const Vec& max, const Vec& point) {
    return glm::all(glm::lessThanEqual(min, point)) && glm::all(glm::lessThanEqual(point, max));
}

template <typename Vec>
bool ContainsBox(const Vec& min, const Vec& max, const Vec& otherMin, const Vec& otherMax) {
    return glm::all(glm::lessThanEqual(min, otherMin)) &&
           glm::all(glm::greaterThanEqual(max, otherMax));
}

}  // namespace KVRS::Rendering::axisbox

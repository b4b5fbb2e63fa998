// FrustumBounds: the 3D box of the render runtime's job data.
#include "host/render/FrustumBounds.h"

#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/gtx/hash.hpp>

#include "host/render/AxisBox.h"

namespace KVRS::Rendering {

FrustumBounds::operator engine::Bounds() const {
    engine::Bounds bounds;
    bounds.center = {center.x, center.y, center.z};
    // Extents are half sizes while set_size takes the full size, so an extent of 1.5 becomes 3.
    bounds.set_size(engine::Vector3{extents.x, extents.y, extents.z} * 2.0f);
    return bounds;
}

void FrustumBounds::SetMinMax(const glm::vec3& min, const glm::vec3& max) {
    axisbox::SetMinMax(center, extents, min, max);
}

void FrustumBounds::Encapsulate(const glm::vec3& point) {
    axisbox::Encapsulate(center, extents, point);
}

// Two opposite corners are enough, because an axis-aligned box that holds both holds everything
// between them.
void FrustumBounds::Encapsulate(const FrustumBounds& box) {
    Encapsulate(box.min());
    Encapsulate(box.max());
}

bool FrustumBounds::Contains(const glm::vec3& point) const {
    return axisbox::ContainsPoint(min(), max(), point);
}

bool FrustumBounds::Contains(const FrustumBounds& box) const {
    return axisbox::ContainsBox(min(), max(), box.min(), box.max());
}

std::size_t FrustumBounds::GetHashCode() const {
    // XOR ignores order, so swapping center and extents gives the same hash, and equal vectors
    // give 0. Equal hashes therefore do not prove equal boxes.
    return std::hash<glm::vec3>{}(center) ^ std::hash<glm::vec3>{}(extents);
}

}  // namespace KVRS::Rendering

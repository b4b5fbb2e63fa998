// Bounds2D: the 2D box of the render runtime's job data.
#include "host/render/Bounds2D.h"

#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/gtx/hash.hpp>

#include "host/render/AxisBox.h"

namespace KVRS::Rendering {

void Bounds2D::SetMinMax(const glm::vec2& min, const glm::vec2& max) {
    axisbox::SetMinMax(center, extents, min, max);
}

void Bounds2D::Encapsulate(const glm::vec2& point) {
    axisbox::Encapsulate(center, extents, point);
}

// Two opposite corners are enough for an axis-aligned box. On one axis, -1 to 1 taking in 2 to 3
// becomes -1 to 2, then -1 to 3: center 1, extent 2.
void Bounds2D::Encapsulate(const Bounds2D& box) {
    Encapsulate(box.min());
    Encapsulate(box.max());
}

bool Bounds2D::Contains(const glm::vec2& point) const {
    return axisbox::ContainsPoint(min(), max(), point);
}

bool Bounds2D::Contains(const Bounds2D& box) const {
    return axisbox::ContainsBox(min(), max(), box.min(), box.max());
}

// XOR ignores order, so boxes with center and extents swapped share a hash; operator== still tells
// them apart.
std::size_t Bounds2D::GetHashCode() const {
    return std::hash<glm::vec2>{}(center) ^ std::hash<glm::vec2>{}(extents);
}

}  // namespace KVRS::Rendering

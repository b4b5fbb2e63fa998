// Shared data of the culling tests and benchmarks: the frustum of a perspective camera as six
// planes straight from the view-projection rows (not normalised, as a kernel may receive them),
// random boxes of which about half are visible, and the scalar early-exit reference that
// evaluates the kernel's formula on the planes as stored.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <random>
#include <vector>

#include "host/render/FrustumBounds.h"
#include "host/render/FrustumPlane.h"

namespace rendertest {

using KVRS::Rendering::FrustumBounds;
using KVRS::Rendering::FrustumPlane;

// Left, right, bottom, top, near, far: row 3 plus or minus rows 0, 1 and 2 of the clip matrix.
inline std::array<FrustumPlane, 6> FrustumOf(const glm::mat4& worldToClip) {
    glm::mat4 rows = glm::transpose(worldToClip);
    std::array<FrustumPlane, 6> planes;
    for (int axis = 0; axis < 3; ++axis) {
        planes[static_cast<size_t>(2 * axis)].m_Normal = rows[3] + rows[axis];
        planes[static_cast<size_t>(2 * axis + 1)].m_Normal = rows[3] - rows[axis];
    }
    return planes;
}

inline glm::mat4 CameraWorldToClip() {
    glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 200.0f);
    glm::mat4 view = glm::lookAt(glm::vec3(3, 10, -20), glm::vec3(0, 0, 40), glm::vec3(0, 1, 0));
    return projection * view;
}

// Boxes spread around the camera's view so that the verdict is close to a coin flip.
inline std::vector<FrustumBounds> RandomBoxes(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-90.0f, 90.0f);
    std::uniform_real_distribution<float> y(-40.0f, 60.0f);
    std::uniform_real_distribution<float> z(-30.0f, 190.0f);
    std::uniform_real_distribution<float> size(0.05f, 3.0f);
    std::vector<FrustumBounds> boxes(count);
    for (FrustumBounds& box : boxes) {
        box.center = {x(rng), y(rng), z(rng)};
        box.extents = {size(rng), size(rng), size(rng)};
    }
    return boxes;
}

// The kernel's formula in the documented order, stopping at the first plane that culls.
inline int32_t ReferenceVisible(const std::array<FrustumPlane, 6>& planes,
                                const FrustumBounds& box) {
    for (const FrustumPlane& plane : planes) {
        const glm::vec4& n = plane.m_Normal;
        float s = n.x * box.center.x + n.y * box.center.y + n.z * box.center.z + n.w;
        float r = std::fabs(n.x) * box.extents.x + std::fabs(n.y) * box.extents.y +
                  std::fabs(n.z) * box.extents.z;
        if (s + r < 0.0f) {
            return 0;
        }
    }
    return 1;
}

}  // namespace rendertest

// Box arithmetic of the render runtime: projection of a box, boxes moved by a matrix, corner
// lists, containment. Engine boxes go with engine matrices, FrustumBounds with glm matrices.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>

#include "host/render/FrustumBounds.h"
#include "platform/core/Bounds.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"

namespace KVRS::Rendering {

class BoundsExtensions {
public:
    // Orthographic projection whose view volume is the box (x, y sides, z near to far).
    static engine::Matrix4x4 Ortho(const engine::Bounds& bounds);
    // Center through the affine part, extents summed from the three rotated half axes.
    static engine::Bounds MultiplyBounds(const engine::Matrix4x4& matrix,
                                         const engine::Bounds& bounds);
    // The same box as MultiplyBounds, computed through the matrix columns.
    static engine::Bounds CalculateWorldBound(const engine::Bounds& localBound,
                                              const engine::Matrix4x4& localToWorldMatrix);
    static FrustumBounds CalculateWorldBound(const FrustumBounds& localBound,
                                             const glm::mat4& localToWorldMatrix);
    // Box around the eight corners, each through the full point transform (divided by w).
    static engine::Bounds MultiplyMatrix(const engine::Bounds& bounds,
                                         const engine::Matrix4x4& matrix);
    // Box around the eight corners through the affine part; NaN coordinates are passed over.
    static FrustumBounds MultiplyMatrix(const FrustumBounds& boundses, const glm::mat4& matrix);
    // True when a holds both b.min and b.max.
    static bool Contains(const engine::Bounds& a, const engine::Bounds& b);
    // The corners through the full point transform: (min.x, max.y, min.z), (max.x, max.y, min.z),
    // (max.x, min.y, min.z), (min.x, min.y, min.z), then the same four with max.z.
    static std::array<engine::Vector3, 8> PointMultiplyMatrix(const engine::Bounds& bounds,
                                                              const engine::Matrix4x4& matrix);
};

}  // namespace KVRS::Rendering

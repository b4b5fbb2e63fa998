// BoundsExtensions: boxes through matrices and their corner lists.
#include "host/render/BoundsExtensions.h"

#include <cmath>

#include "host/render/OrderedMath.h"

namespace KVRS::Rendering {
namespace {

engine::Vector3 Abs(const engine::Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// PointMultiplyMatrix promises this order to its callers, so it must not change. A template,
// because engine and glm vectors both use it.
template <typename Vec>
std::array<Vec, 8> Corners(const Vec& min, const Vec& max) {
    return {Vec{min.x, max.y, min.z}, Vec{max.x, max.y, min.z}, Vec{max.x, min.y, min.z},
            Vec{min.x, min.y, min.z}, Vec{min.x, max.y, max.z}, Vec{max.x, max.y, max.z},
            Vec{max.x, min.y, max.z}, Vec{min.x, min.y, max.z}};
}

}  // namespace

// With center z 5 and extent z 2, near is 3 and far is 7.
engine::Matrix4x4 BoundsExtensions::Ortho(const engine::Bounds& bounds) {
    const engine::Vector3& c = bounds.center;
    const engine::Vector3& e = bounds.extents;
    return engine::Matrix4x4::Ortho(c.x - e.x, c.x + e.x, c.y - e.y, c.y + e.y, c.z - e.z,
                                    c.z + e.z);
}

engine::Bounds BoundsExtensions::MultiplyBounds(const engine::Matrix4x4& matrix,
                                                const engine::Bounds& bounds) {
    const engine::Vector3& e = bounds.extents;
    engine::Bounds result;
    result.center = matrix.MultiplyPoint3x4(bounds.center);
    // Each half axis is turned separately and its absolute parts summed, so opposite signs cannot
    // cancel. A quarter turn about z with extents (2, 1, 0) gives (0, 2, 0) and (1, 0, 0),
    // together (1, 2, 0).
    result.extents = Abs(matrix.MultiplyVector({e.x, 0.0f, 0.0f})) +
                     Abs(matrix.MultiplyVector({0.0f, e.y, 0.0f})) +
                     Abs(matrix.MultiplyVector({0.0f, 0.0f, e.z}));
    return result;
}

engine::Bounds BoundsExtensions::CalculateWorldBound(const engine::Bounds& localBound,
                                                     const engine::Matrix4x4& localToWorldMatrix) {
    const engine::Matrix4x4& m = localToWorldMatrix;
    const engine::Vector3& c = localBound.center;
    const engine::Vector3& e = localBound.extents;
    engine::Bounds result;
    // w is dropped without a division, so the matrix has to be affine.
    result.center = (m * engine::Vector4{c.x, c.y, c.z, 1.0f}).xyz();
    // Scaling the absolute column by the extent equals turning the half axis first, as
    // MultiplyBounds does, as long as extents are not negative; a negative one would count as
    // negative here but as positive there.
    result.extents = Abs({m.m00, m.m10, m.m20}) * e.x + Abs({m.m01, m.m11, m.m21}) * e.y +
                     Abs({m.m02, m.m12, m.m22}) * e.z;
    return result;
}

FrustumBounds BoundsExtensions::CalculateWorldBound(const FrustumBounds& localBound,
                                                    const glm::mat4& localToWorldMatrix) {
    const glm::mat4& m = localToWorldMatrix;
    const glm::vec3& e = localBound.extents;
    FrustumBounds result;
    result.center = glm::vec3(ordered::Mul(m, glm::vec4(localBound.center, 1.0f)));
    // glm indexes by column, so m[0] to m[2] are the images of the three axes; m[3], the
    // translation, affects only the center.
    result.extents = ordered::Abs(glm::vec3(m[0])) * e.x + ordered::Abs(glm::vec3(m[1])) * e.y +
                     ordered::Abs(glm::vec3(m[2])) * e.z;
    return result;
}

engine::Bounds BoundsExtensions::MultiplyMatrix(const engine::Bounds& bounds,
                                                const engine::Matrix4x4& matrix) {
    std::array<engine::Vector3, 8> points = PointMultiplyMatrix(bounds, matrix);
    // Seeding from a real corner keeps the origin out of the box; starting from zero would stretch
    // every box that lies away from it.
    engine::Vector3 min = points[0];
    engine::Vector3 max = points[0];
    for (const engine::Vector3& p : points) {
        min = engine::Vector3::Min(min, p);
        max = engine::Vector3::Max(max, p);
    }
    engine::Bounds result;
    result.center = min + (max - min) * 0.5f;
    result.extents = (max - min) * 0.5f;
    return result;
}

FrustumBounds BoundsExtensions::MultiplyMatrix(const FrustumBounds& boundses,
                                               const glm::mat4& matrix) {
    const glm::mat4& m = matrix;
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool first = true;
    for (const glm::vec3& corner : Corners(boundses.min(), boundses.max())) {
        glm::vec3 p = glm::vec3(m[0]) * corner.x + glm::vec3(m[1]) * corner.y +
                      glm::vec3(m[2]) * corner.z + glm::vec3(m[3]);
        for (int axis = 0; axis < 3; ++axis) {
            // The first corner replaces the zeros, which therefore never count. fmin and fmax
            // return the other operand when one is NaN, so a NaN seed gives way to the next usable
            // corner, and an axis ends as NaN only if all eight corners are NaN on it.
            min[axis] = first ? p[axis] : std::fmin(min[axis], p[axis]);
            max[axis] = first ? p[axis] : std::fmax(max[axis], p[axis]);
        }
        first = false;
    }
    FrustumBounds result;
    result.SetMinMax(min, max);
    return result;
}

// Both boxes are axis-aligned, so holding two opposite corners of b means holding all of it.
bool BoundsExtensions::Contains(const engine::Bounds& a, const engine::Bounds& b) {
    return a.Contains(b.min()) && a.Contains(b.max());
}

std::array<engine::Vector3, 8> BoundsExtensions::PointMultiplyMatrix(
    const engine::Bounds& bounds, const engine::Matrix4x4& matrix) {
    std::array<engine::Vector3, 8> points = Corners(bounds.min(), bounds.max());
    // Transformed in place by reference, which keeps the corner order.
    for (engine::Vector3& p : points) {
        p = matrix.MultiplyPoint(p);
    }
    return points;
}

}  // namespace KVRS::Rendering

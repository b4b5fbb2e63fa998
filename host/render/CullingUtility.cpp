// CullingUtility: the six-plane box tests.
#include "host/render/CullingUtility.h"

#include <array>
#include <cmath>

#include "host/render/FrustumPlane.h"
#include "host/render/OrderedMath.h"
#include "platform/jobs/ContainerSafety.h"

namespace KVRS::Rendering {
namespace {

constexpr int kPlaneCount = 6;

// Signed distance of the center and reach of the box along the plane's normal.
struct Extent {
    float s;
    float r;
};

using Planes = std::array<FrustumPlane, kPlaneCount>;

Planes Prepare(const CullingUtility::Frustum& viewFrustum) {
    // Checking the last index, 5, covers the five before it in one test.
    engine::CheckIndex(kPlaneCount - 1, viewFrustum.Length());
    const engine::Plane* planes = viewFrustum.GetUnsafeReadOnlyPtr();
    Planes prepared;
    for (int i = 0; i < kPlaneCount; ++i) {
        const engine::Vector3& n = planes[i].normal;
        prepared[static_cast<size_t>(i)] = FrustumPlane({n.x, n.y, n.z}, planes[i].distance);
    }
    return prepared;
}

// For the plane normal (1, 0, 0) with distance 2 and a box centred at (-4, 0, 0) with extents 1, s
// = -4 + 2 = -2 and r = 1. Then s + r = -1, so even the nearest corner is behind the plane.
Extent Measure(const FrustumPlane& plane, const FrustumBounds& box) {
    const glm::vec4& p = plane.m_Normal;
    glm::vec3 n(p);
    float s = ordered::Dot(n, box.center) + p.w;
    float r = std::fabs(n.x) * box.extents.x + std::fabs(n.y) * box.extents.y +
              std::fabs(n.z) * box.extents.z;
    return {s, r};
}

}  // namespace

// One separating plane settles the answer. The test is conservative: a box near a frustum corner
// can miss the frustum yet be outside no single plane, and it still passes.
bool CullingUtility::TestPlanesAABB(const Frustum& viewFrustum, const FrustumBounds& boundingBox) {
    for (const FrustumPlane& plane : Prepare(viewFrustum)) {
        Extent e = Measure(plane, boundingBox);
        if (e.s + e.r < 0.0f) {
            return false;
        }
    }
    return true;
}

bool CullingUtility::TestPlanesAABBInside(const Frustum& viewFrustum,
                                          const FrustumBounds& boundingBox) {
    for (const FrustumPlane& plane : Prepare(viewFrustum)) {
        Extent e = Measure(plane, boundingBox);
        // Negated so that a NaN counts as not inside. A box that just touches the plane, such as s
        // = 1 and r = 1, is not inside either.
        if (!(e.s - e.r > 0.0f)) {
            return false;
        }
    }
    return true;
}

void CullingUtility::TestPlanesAABB(const Frustum& viewFrustum, const FrustumBounds& boundingBox,
                                    bool& inside, bool& outside) {
    inside = true;
    outside = false;
    // The loop runs to the end because a later plane can still change either flag. A box that
    // straddles a plane and is outside none leaves both false.
    for (const FrustumPlane& plane : Prepare(viewFrustum)) {
        Extent e = Measure(plane, boundingBox);
        if (e.s + e.r < 0.0f) {
            outside = true;
        }
        if (!(e.s - e.r > 0.0f)) {
            inside = false;
        }
    }
}

}  // namespace KVRS::Rendering

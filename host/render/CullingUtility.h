// Tests of a box against the six planes of a view frustum. Each plane is first rebuilt with its
// normal normalised (a no-op for the engine's unit-length frustum planes). For a plane (n, d) and
// a box (c, e): s = dot(n, c) + d, r = |n.x| e.x + |n.y| e.y + |n.z| e.z; the box is outside when
// s + r < 0 and strictly inside when s - r > 0. A NaN comparison never culls.
#pragma once

#include "host/render/FrustumBounds.h"
#include "platform/core/Plane.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

class CullingUtility {
public:
    // Exactly six planes are read; with container safety on, a shorter array raises
    // index-out-of-range.
    using Frustum = engine::NativeArray<engine::Plane>;

    // True unless the box lies entirely outside one of the planes.
    static bool TestPlanesAABB(const Frustum& viewFrustum, const FrustumBounds& boundingBox);
    // True when the box lies strictly inside all six planes.
    static bool TestPlanesAABBInside(const Frustum& viewFrustum, const FrustumBounds& boundingBox);
    // Both verdicts from one pass over all six planes.
    static void TestPlanesAABB(const Frustum& viewFrustum, const FrustumBounds& boundingBox,
                               bool& inside, bool& outside);
};

}  // namespace KVRS::Rendering

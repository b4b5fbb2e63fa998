// Parallel frustum culling of an array of boxes: index i writes 1 to visibleElements[i] when box
// i is outside none of the six planes, else 0. The planes are used as stored (no normalisation)
// and all six are evaluated without an early exit, so the kernel has no data-dependent branch;
// scaling a plane by a positive factor does not change the verdict.
//
// The six planes run side by side in two 4-lane vectors (planes 0-3, then 4, 5, 4, 5). Each lane
// does exactly the scalar operations in the scalar order, s = ((nx cx + ny cy) + nz cz) + d and
// r = (|nx| ex + |ny| ey) + |nz| ez, so the verdict is bit-for-bit the scalar one. Inlined into
// the scheduler's index loop, the plane loads and the transpose are loop-invariant.
#pragma once

#include <cstdint>

#include "host/render/FrustumBounds.h"
#include "host/render/FrustumPlane.h"

namespace KVRS::Rendering {

namespace culling_lanes {

typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Ints __attribute__((vector_size(16)));

// One component of four planes, and its absolute value (the sign bit cleared, as fabs does).
struct Column {
    Floats value;
    Floats magnitude;
};

[[gnu::always_inline]] inline Column Gather(const FrustumPlane* planes, int component,
                                            const int (&index)[4]) {
    Floats value = {planes[index[0]].m_Normal[component], planes[index[1]].m_Normal[component],
                    planes[index[2]].m_Normal[component], planes[index[3]].m_Normal[component]};
    Ints bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    bits &= 0x7FFFFFFF;
    Floats magnitude;
    __builtin_memcpy(&magnitude, &bits, sizeof magnitude);
    return {value, magnitude};
}

// Lanes set (all ones) where the box lies entirely outside the plane.
[[gnu::always_inline]] inline Ints Outside(const FrustumPlane* planes, const int (&index)[4],
                                           const FrustumBounds& box) {
    Column nx = Gather(planes, 0, index);
    Column ny = Gather(planes, 1, index);
    Column nz = Gather(planes, 2, index);
    Column nw = Gather(planes, 3, index);
    Floats s =
        nx.value * box.center.x + ny.value * box.center.y + nz.value * box.center.z + nw.value;
    Floats r =
        nx.magnitude * box.extents.x + ny.magnitude * box.extents.y + nz.magnitude * box.extents.z;
    return (s + r) < 0.0f;
}

}  // namespace culling_lanes

struct CullingJob {
    const FrustumPlane* viewFrustum = nullptr;     // six planes
    const FrustumBounds* cullingBounds = nullptr;  // one box per index
    int32_t* visibleElements = nullptr;            // one result per index

    [[gnu::always_inline]] void Execute(int32_t index) const {
        static constexpr int kFirst[4] = {0, 1, 2, 3};
        static constexpr int kSecond[4] = {4, 5, 4, 5};
        const FrustumBounds& box = cullingBounds[index];
        culling_lanes::Ints outside = culling_lanes::Outside(viewFrustum, kFirst, box) |
                                      culling_lanes::Outside(viewFrustum, kSecond, box);
        int32_t any = outside[0] | outside[1] | outside[2] | outside[3];
        visibleElements[index] = any == 0 ? 1 : 0;
    }
};

}  // namespace KVRS::Rendering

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

// Four planes side by side, gathered once.
struct Lanes {
    Column nx, ny, nz, nw;
};

[[gnu::always_inline]] inline Lanes GatherLanes(const FrustumPlane* planes,
                                                const int (&index)[4]) {
    return {Gather(planes, 0, index), Gather(planes, 1, index), Gather(planes, 2, index),
            Gather(planes, 3, index)};
}

// Lanes set (all ones) where the box lies entirely outside the plane.
[[gnu::always_inline]] inline Ints Outside(const Lanes& p, const FrustumBounds& box) {
    Floats s = p.nx.value * box.center.x + p.ny.value * box.center.y +
               p.nz.value * box.center.z + p.nw.value;
    Floats r = p.nx.magnitude * box.extents.x + p.ny.magnitude * box.extents.y +
               p.nz.magnitude * box.extents.z;
    return (s + r) < 0.0f;
}

inline constexpr int kFirst[4] = {0, 1, 2, 3};
inline constexpr int kSecond[4] = {4, 5, 4, 5};

[[gnu::always_inline]] inline int32_t Visible(const Lanes& first, const Lanes& second,
                                              const FrustumBounds& box) {
    Ints outside = Outside(first, box) | Outside(second, box);
    int32_t any = outside[0] | outside[1] | outside[2] | outside[3];
    return any == 0 ? 1 : 0;
}

}  // namespace culling_lanes

struct CullingJob {
    // Boxes per batch when the job is split over threads: about 390 KiB of boxes, so that the
    // start of a batch (the scheduler's call, the plane gather) is noise, while 1 M boxes still
    // make 64 batches for a thread that starts late, or is preempted, to leave to the others.
    static constexpr int32_t kBatchSize = 16384;

    const FrustumPlane* viewFrustum = nullptr;     // six planes
    const FrustumBounds* cullingBounds = nullptr;  // one box per index
    int32_t* visibleElements = nullptr;            // one result per index

    [[gnu::always_inline]] void Execute(int32_t index) const {
        using namespace culling_lanes;
        visibleElements[index] = Visible(GatherLanes(viewFrustum, kFirst),
                                         GatherLanes(viewFrustum, kSecond), cullingBounds[index]);
    }

    // Indices [begin, end) with the planes gathered once, whatever the caller's loop lets the
    // compiler hoist (the result stores could alias the planes as far as it knows).
    void ExecuteRange(int32_t begin, int32_t end) const {
        using namespace culling_lanes;
        const Lanes first = GatherLanes(viewFrustum, kFirst);
        const Lanes second = GatherLanes(viewFrustum, kSecond);
        for (int32_t i = begin; i < end; ++i) {
            visibleElements[i] = Visible(first, second, cullingBounds[i]);
        }
    }
};

}  // namespace KVRS::Rendering

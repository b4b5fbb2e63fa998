// One vertex of the compressed vertex stream: six 32-bit words (docs/render.md has the bits).
// The stream itself is planar: word k of vertex i sits at k x N + i for a mesh of N vertices.
#pragma once

#include <cstdint>
#include <type_traits>

namespace KVRS::Rendering {

struct MeshCompressedData {
    uint32_t v1 = 0;       // the 14 sign bits, |x| / S in bits 16-31
    uint32_t v2 = 0;       // |y| / S, |z| / S
    uint32_t uv0 = 0;      // |u0| / T, |v0| / T
    uint32_t uv1 = 0;      // |u1| / T, |v1| / T
    uint32_t normal = 0;   // unit |normal| in 11, 11 and 10 bits
    uint32_t tangent = 0;  // unit |tangent| in 4 x 8 bits
};

static_assert(sizeof(MeshCompressedData) == 24 && std::is_trivially_copyable_v<MeshCompressedData>);

}  // namespace KVRS::Rendering

// Which vertex attributes a NativeMesh copies from its engine mesh.
#pragma once

#include <cstdint>

namespace KVRS::Rendering {

// Each attribute has its own bit, so sets combine by addition: Position with Normal is 3. All is
// the sum 1 + 2 + 4 + 8 + 16 + 32 and must grow with any new bit.
enum class VertexAttributeFlags : int32_t {
    None = 0,
    Position = 1,
    Normal = 2,
    Tangent = 4,
    Color = 8,
    TexCoord0 = 16,
    TexCoord1 = 32,
    All = 63,
};

constexpr VertexAttributeFlags operator|(VertexAttributeFlags a, VertexAttributeFlags b) {
    return static_cast<VertexAttributeFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr VertexAttributeFlags operator&(VertexAttributeFlags a, VertexAttributeFlags b) {
    return static_cast<VertexAttributeFlags>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

}  // namespace KVRS::Rendering

/*
 * Reads texels from Color32 arrays as float vectors and raises the range errors for the header's
 * byte checks. Sample turns a uv into integer coordinates, Load turns coordinates into one
 * row-by-row index, and TexelAt checks that index and converts the colour with ToColor.
 */
#include "host/render/UnsafeExtensions.h"

#include <string>

#include "host/render/ContainerTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {
namespace {

glm::vec4 ToColor(const engine::Color32& c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

glm::vec4 TexelAt(const engine::NativeArray<engine::Color32>& colors, int64_t index) {
    // Only the flat index is checked: with a width of 4, x = 5 reads texel 1 of the next row.
    engine::CheckIndex(index, colors.Length());
    return ToColor(colors.GetUnsafeReadOnlyPtr()[index]);
}

}  // namespace

glm::vec4 UnsafeExtensions::Load(const engine::NativeArray<engine::Color32>& colors,
                                 const glm::ivec3& coords) {
    // Widened before multiplying, since row times width can exceed 32 bits.
    return TexelAt(colors, int64_t{coords.y} * coords.z + coords.x);
}

glm::vec4 UnsafeExtensions::Load(const NativeTexture& texture, const glm::ivec2& coords) {
    const int32_t width = engine::Mathf::ToIntSaturated(texture.texelSize.z);
    return TexelAt(texture.colors, int64_t{coords.y} * width + coords.x);
}

glm::vec4 UnsafeExtensions::Sample(const NativeTexture& texture, const glm::vec2& uv) {
    // Taking half a texel off the size keeps uv 1 inside: width 4 gives 3.5, which lands on texel
    // 3, not 4.
    const int32_t x = engine::Mathf::ToIntSaturated(uv.x * (texture.texelSize.z - 0.5f));
    const int32_t y = engine::Mathf::ToIntSaturated(uv.y * (texture.texelSize.w - 0.5f));
    return Load(texture, glm::ivec2(x, y));
}

void UnsafeExtensions::ThrowByteIndex(int64_t byteIndex, int64_t byteSize) {
    throw engine::IndexOutOfRangeError(
        engine::FillPlaceholders(container_texts::kByteIndexOutOfRange,
                                 {std::to_string(byteIndex), std::to_string(byteSize)}));
}

void UnsafeExtensions::CheckByteRead(int32_t length, int32_t offset, size_t size) {
    // The sum is taken in 64 bits so a large offset cannot wrap. With length 10 and size 4, offset
    // 6 passes and 7 raises.
    if (offset < 0 || int64_t{offset} + static_cast<int64_t>(size) > length) {
        throw engine::IndexOutOfRangeError(engine::FillPlaceholders(
            container_texts::kReadPastEnd,
            {std::to_string(size), std::to_string(offset), std::to_string(length)}));
    }
}

}  // namespace KVRS::Rendering

// A persistent native copy of a texture's level-0 RGBA texels for jobs, with texelSize =
// (1 / width, 1 / height, width, height).
#pragma once

#include <glm/vec4.hpp>

#include "platform/core/Color32.h"
#include "platform/jobs/NativeArray.h"

namespace engine {
class Texture2D;
}

namespace KVRS::Rendering {

struct NativeTexture {
    engine::NativeArray<engine::Color32> colors;  // row by row: texel (x, y) at y * width + x
    glm::vec4 texelSize{0.0f};

    NativeTexture() = default;
    // Raises NullReferenceError for a missing or destroyed texture, InvalidOperationError for
    // one that is not readable.
    explicit NativeTexture(const engine::Texture2D* texture);

    void Dispose() {
        if (colors.IsCreated()) {
            colors.Dispose();
        }
    }
};

}  // namespace KVRS::Rendering

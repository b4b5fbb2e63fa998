/*
 * Copies a texture's texels into persistent native memory that jobs can read without the engine
 * object; the owner ends the copy with Dispose.
 */
#include "host/render/NativeTexture.h"

#include <cstring>
#include <span>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/jobs/Allocator.h"
#include "platform/render/Texture2D.h"

namespace KVRS::Rendering {

NativeTexture::NativeTexture(const engine::Texture2D* texture) {
    if (!engine::Object::IsAlive(texture)) {
        throw engine::NullReferenceError();
    }
    // Read before the allocation below, so an error raised here leaves no native memory behind.
    const std::span<const engine::Color32> texels = texture->GetPixelData();
    const auto width = static_cast<float>(texture->width());
    const auto height = static_cast<float>(texture->height());
    texelSize = glm::vec4(1.0f / width, 1.0f / height, width, height);
    colors = engine::NativeArray<engine::Color32>(static_cast<int32_t>(texels.size()),
                                                  engine::Allocator::Persistent,
                                                  engine::MemoryOptions::UninitializedMemory);
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!texels.empty()) {
        std::memcpy(static_cast<void*>(colors.GetUnsafePtr()), texels.data(), texels.size_bytes());
    }
}

}  // namespace KVRS::Rendering

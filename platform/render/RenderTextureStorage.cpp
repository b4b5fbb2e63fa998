/*
 * Gives access to a render texture's texels, allocating them cleared whenever the stored count
 * differs from width times height.
 */
#include "platform/render/RenderTexture.h"

namespace engine {

std::span<Color32> RenderTexture::pixels() {
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (pixels_.size() != count) {
        pixels_.assign(count, Color32());
    }
    return pixels_;
}

std::span<const Color32> RenderTexture::pixels() const {
    // A const read shares the lazy allocation, so it too may write the storage.
    return const_cast<RenderTexture*>(this)->pixels();
}

}  // namespace engine

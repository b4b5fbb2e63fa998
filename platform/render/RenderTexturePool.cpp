/*
 * Hands out temporary render textures and tracks them in one process-wide state: a taken list, a
 * free list and the active render target. A request moves a matching texture from free to taken or
 * makes a new one, and a release moves it back. Both lists hold shared references, so a texture
 * lives until Reset even when its caller drops it. The active target is held separately, and a
 * release leaves it set.
 */
#include "platform/render/RenderTexturePool.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Pool {
    std::vector<std::shared_ptr<RenderTexture>> taken;
    std::vector<std::shared_ptr<RenderTexture>> free;
    std::shared_ptr<RenderTexture> active;
};

Pool& State() {
    static Pool pool;
    return pool;
}

}  // namespace

std::shared_ptr<RenderTexture> RenderTexturePool::GetTemporary(int32_t width, int32_t height,
                                                               int32_t depth,
                                                               RenderTextureFormat format) {
    Pool& pool = State();
    // Clamped before the search so that the lookup and a new texture use the same size: -5 by 8 is
    // handled as 0 by 8.
    width = std::max(width, 0);
    height = std::max(height, 0);
    auto match = std::find_if(pool.free.begin(), pool.free.end(), [&](const auto& texture) {
        return texture->width() == width && texture->height() == height &&
               texture->depth() == depth && texture->format() == format && texture->IsCreated();
    });
    std::shared_ptr<RenderTexture> texture;
    if (match != pool.free.end()) {
        texture = *match;
        // The pointer is copied out first because erase invalidates the iterator.
        pool.free.erase(match);
        std::fill(texture->pixels().begin(), texture->pixels().end(), Color32());
    } else {
        texture = std::make_shared<RenderTexture>(width, height, depth, format);
    }
    pool.taken.push_back(texture);
    return texture;
}

void RenderTexturePool::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    Pool& pool = State();
    // Compares pointers, not contents. A second release finds nothing and returns, which keeps one
    // texture from entering the free list twice and being handed to two callers.
    auto at = std::find(pool.taken.begin(), pool.taken.end(), texture);
    if (at == pool.taken.end()) {
        return;
    }
    pool.taken.erase(at);
    pool.free.push_back(texture);
}

int32_t RenderTexturePool::liveCount() {
    return static_cast<int32_t>(State().taken.size());
}

void RenderTexturePool::Reset() {
    Pool& pool = State();
    pool.taken.clear();
    pool.free.clear();
    pool.active.reset();
}

const std::shared_ptr<RenderTexture>& RenderTarget::active() {
    return State().active;
}

void RenderTarget::SetActive(std::shared_ptr<RenderTexture> texture) {
    State().active = std::move(texture);
}

}  // namespace engine

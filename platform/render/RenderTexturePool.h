// The engine's pool of temporary render textures: take one of a size, depth and format, give it
// back when done; a given-back texture serves the next request of the same kind, cleared. The
// live count (taken and not given back) lets tests prove every texture went back. The active
// render target is where pixel reads come from (none: the screen). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/render/RenderTexture.h"

namespace engine {

class RenderTexturePool {
public:
    // Negative sizes count as 0.
    static std::shared_ptr<RenderTexture> GetTemporary(
        int32_t width, int32_t height, int32_t depth = 0,
        RenderTextureFormat format = RenderTextureFormat::ARGB32);
    // A texture not taken from the pool, or given back already, is ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static int32_t liveCount();
    // Drops the free textures and forgets the taken ones (tests).
    static void Reset();
};

class RenderTarget {
public:
    // The render texture that pixel reads come from; null for the screen.
    static const std::shared_ptr<RenderTexture>& active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);
};

}  // namespace engine

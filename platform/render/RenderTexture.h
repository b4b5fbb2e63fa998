// A texture that cameras draw into: its size, depth-buffer bits and colour format. No pixels are
// kept (nothing is drawn on this platform). A texture is created when it is made; Release frees
// its (notional) storage and Create makes it again. A lost graphics device releases every live
// render texture (LoseDevice, which tests call).
#pragma once

#include <cstdint>

#include "platform/core/Object.h"

namespace engine {

enum class RenderTextureFormat : int32_t { ARGB32 = 0, Depth = 1, ARGBHalf = 2 };

class RenderTexture : public engine::Object {
public:
    using engine::Object::Object;
    // Negative sizes count as 0.
    RenderTexture(int32_t width, int32_t height, int32_t depth,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32)
        : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), depth_(depth),
          format_(format) {}

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Bits of the depth buffer: 0 for none.
    int32_t depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }

    bool IsCreated() const { return created_; }
    void Release() { created_ = false; }
    // Makes the storage again; true once it exists (also when it already did). A destroyed
    // texture is not made again (false).
    bool Create();

    // The graphics device was lost: every render texture that is not destroyed is released.
    // Main thread only.
    static void LoseDevice();

protected:
    // A destroyed texture holds no storage.
    void DestroyObject() override {
        created_ = false;
        Object::DestroyObject();
    }

private:
    // Keeps the texture in the list of live ones from its construction to its destruction,
    // whichever constructor made it.
    class LiveEntry {
    public:
        explicit LiveEntry(RenderTexture* texture);
        ~LiveEntry();
        LiveEntry(const LiveEntry&) = delete;
        LiveEntry& operator=(const LiveEntry&) = delete;

    private:
        RenderTexture* texture_;
    };

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t depth_ = 0;
    RenderTextureFormat format_ = RenderTextureFormat::ARGB32;
    bool created_ = true;
    LiveEntry live_{this};
};

}  // namespace engine

// A two-dimensional texture: width, height and the 8-bit RGBA texels of level 0, row by row
// (texel (x, y) is element y * width + x; row 0 is the bottom row of the texture coordinates,
// so decoders of top-down images store the last image row first). Jobs copy the texels while
// the texture is readable.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Color32.h"
#include "platform/core/Object.h"

namespace engine {

// How reads past the texture's edge land: repeat wraps around, clamp stays on the edge texel.
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1 };

class Texture2D : public Object {
public:
    // A texture of width x height transparent black texels; negative sizes and more than
    // 2^31 - 1 texels raise ArgumentError.
    Texture2D(int32_t width, int32_t height, bool readable = true);

    // The engine's built-in black texture (4 x 4 opaque black, named "BlackTexture"): one object
    // shared by every caller. Should something destroy it, the next call makes a new one.
    static std::shared_ptr<Texture2D> blackTexture();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Whether the texels can be read and written from code.
    bool isReadable() const { return readable_; }

    // A copy of the level-0 texels; InvalidOperationError when the texture is not readable.
    std::vector<Color32> GetPixels32() const;
    // Replaces the level-0 texels; ArgumentError unless exactly width x height are given,
    // InvalidOperationError when the texture is not readable.
    void SetPixels32(std::span<const Color32> pixels);
    // The level-0 texels in place, without a copy; same readability rule as GetPixels32.
    std::span<const Color32> GetPixelData() const;

    // Repeat unless a bundle or code sets another mode.
    TextureWrapMode wrapMode() const { return wrap_mode_; }
    void set_wrapMode(TextureWrapMode mode) { wrap_mode_ = mode; }

    // The texel at column x, row y (row 0 at the bottom); indices outside the texture wrap or
    // clamp by the wrap mode. InvalidOperationError when the texture is not readable or has no
    // texels.
    Color GetPixel(int32_t x, int32_t y) const;
    // The bilinear blend of the four texels around texture coordinates (u, v): texel i's centre
    // lies at (i + 0.5) / size, neighbours past the edge by the wrap mode. Every float reads a
    // defined texel: clamp takes u and v into 0..1 (NaN as 0); repeat keeps the fraction and
    // reads NaN and infinities as 0. Same errors as GetPixel.
    Color GetPixelBilinear(float u, float v) const;

    // New level-0 content of another size, as a picture loaded into the texture gives it; with
    // readable false the texels can no longer be read or written from code. ArgumentError unless
    // exactly width x height texels are given.
    void Replace(int32_t width, int32_t height, std::vector<Color32> texels, bool readable);

private:
    void CheckReadable() const;
    // The texel index of a possibly outside column or row, by the wrap mode.
    int32_t WrapIndex(int64_t index, int32_t size) const;

    int32_t width_;
    int32_t height_;
    bool readable_;
    TextureWrapMode wrap_mode_ = TextureWrapMode::Repeat;
    std::vector<Color32> pixels_;
};

}  // namespace engine

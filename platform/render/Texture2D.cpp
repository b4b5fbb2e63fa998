/*
 * Holds a texture's texels in one row-by-row array and reads, writes, replaces and samples them.
 * Sizes pass CheckSize before texels are stored, and the array then keeps exactly width times
 * height elements, which the index arithmetic of both samplers relies on. The methods that give
 * out or overwrite texels call CheckReadable first; Replace does not, as it sets the flag itself.
 * WrapIndex needs a size above 0, so the samplers refuse an empty texture before calling it.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/Errors.h"

namespace engine {

namespace {

void CheckSize(int32_t width, int32_t height) {
    if (width < 0 || height < 0 ||
        (height > 0 && width > std::numeric_limits<int32_t>::max() / height)) {
        throw ArgumentError("Texture size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is not valid");
    }
}

}  // namespace

Texture2D::Texture2D(int32_t width, int32_t height, bool readable)
    : width_(width), height_(height), readable_(readable) {
    // Must come before the resize, where a negative size cast to size_t would ask for a huge
    // array.
    CheckSize(width, height);
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

std::shared_ptr<Texture2D> Texture2D::blackTexture() {
    static std::shared_ptr<Texture2D> black;
    if (!black || black->IsDestroyed()) {
        black = std::make_shared<Texture2D>(4, 4);
        black->set_name("BlackTexture");
        const std::vector<Color32> texels(16, Color32(0, 0, 0, 255));
        black->SetPixels32(texels);
    }
    return black;
}

void Texture2D::Replace(int32_t width, int32_t height, std::vector<Color32> texels, bool readable) {
    CheckSize(width, height);
    // Both checks come before the first assignment, so a failed call leaves the texture as it was.
    if (texels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw ArgumentError("Texture '" + name() + "' of " + std::to_string(width) + "x" +
                            std::to_string(height) + " needs as many pixels, got " +
                            std::to_string(texels.size()));
    }
    width_ = width;
    height_ = height;
    readable_ = readable;
    pixels_ = std::move(texels);
}

void Texture2D::CheckReadable() const {
    if (!readable_) {
        throw InvalidOperationError("Texture '" + name() + "' is not readable");
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    CheckReadable();
    return pixels_;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    CheckReadable();
    if (pixels.size() != pixels_.size()) {
        throw ArgumentError("Texture '" + name() + "' needs " + std::to_string(pixels_.size()) +
                            " pixels, got " + std::to_string(pixels.size()));
    }
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
}

std::span<const Color32> Texture2D::GetPixelData() const {
    CheckReadable();
    // The span points into pixels_, so it must not be used after Replace, which swaps that storage
    // out.
    return pixels_;
}

int32_t Texture2D::WrapIndex(int64_t index, int32_t size) const {
    if (wrap_mode_ == TextureWrapMode::Clamp) {
        return static_cast<int32_t>(std::clamp<int64_t>(index, 0, size - 1));
    }
    // The remainder keeps the sign of the index: -1 with size 4 gives -1, and adding 4 gives 3,
    // the last texel.
    const int64_t wrapped = index % size;
    return static_cast<int32_t>(wrapped < 0 ? wrapped + size : wrapped);
}

Color Texture2D::GetPixel(int32_t x, int32_t y) const {
    CheckReadable();
    if (pixels_.empty()) {
        throw InvalidOperationError("Texture '" + name() + "' has no texels");
    }
    const size_t column = static_cast<size_t>(WrapIndex(x, width_));
    const size_t row = static_cast<size_t>(WrapIndex(y, height_));
    return Color(pixels_[row * static_cast<size_t>(width_) + column]);
}

namespace {

// A texture coordinate brought into the range the wrap mode reads from, in double so that the
// texel position below stays exact for every texture size.
double PlaceCoordinate(float t, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) {
        // NaN would come through std::clamp unchanged, and converting it to a texel index later
        // would be undefined.
        return std::isnan(t) ? 0.0 : std::clamp(static_cast<double>(t), 0.0, 1.0);
    }
    // Infinity minus its floor is NaN, so infinities must be caught here as well.
    if (!std::isfinite(t)) {
        return 0.0;
    }
    const double value = static_cast<double>(t);
    // Floor rounds down for negatives too: -0.25 becomes -0.25 + 1 = 0.75.
    return value - std::floor(value);
}

}  // namespace

Color Texture2D::GetPixelBilinear(float u, float v) const {
    CheckReadable();
    if (pixels_.empty()) {
        throw InvalidOperationError("Texture '" + name() + "' has no texels");
    }
    // Coordinates in texels, measured from the centre of texel 0; within -0.5 .. size - 0.5.
    const double x = PlaceCoordinate(u, wrap_mode_) * width_ - 0.5;
    const double y = PlaceCoordinate(v, wrap_mode_) * height_ - 0.5;
    // Floor is needed because a plain cast would turn -0.5 into 0 and make the fraction negative.
    // With width 4, u = 0.5 gives x = 1.5, an even blend of columns 1 and 2. With u = 0, x is
    // -0.5, so columns -1 and 0 blend evenly, and WrapIndex sends -1 to column 3 in repeat mode or
    // 0 in clamp mode.
    const double x0 = std::floor(x);
    const double y0 = std::floor(y);
    const float fx = static_cast<float>(x - x0);
    const float fy = static_cast<float>(y - y0);
    const int64_t ix = static_cast<int64_t>(x0);
    const int64_t iy = static_cast<int64_t>(y0);
    const auto texel = [&](int64_t cx, int64_t cy) {
        const size_t column = static_cast<size_t>(WrapIndex(cx, width_));
        const size_t row = static_cast<size_t>(WrapIndex(cy, height_));
        return Color(pixels_[row * static_cast<size_t>(width_) + column]);
    };
    // Blends along x within rows iy and iy + 1 first, then between the two results along y.
    const Color bottom = Color::LerpUnclamped(texel(ix, iy), texel(ix + 1, iy), fx);
    const Color top = Color::LerpUnclamped(texel(ix, iy + 1), texel(ix + 1, iy + 1), fx);
    return Color::LerpUnclamped(bottom, top, fy);
}

}  // namespace engine

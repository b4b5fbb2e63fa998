#include "platform/render/Texture2D.h"

#include <algorithm>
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
    CheckSize(width, height);
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

void Texture2D::Replace(int32_t width, int32_t height, std::vector<Color32> texels, bool readable) {
    CheckSize(width, height);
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
    return pixels_;
}

}  // namespace engine

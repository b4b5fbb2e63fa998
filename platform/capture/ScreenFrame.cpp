/*
 * Keeps one simulated screen picture and copies rectangles of it, or of the active render target,
 * into textures. The picture lives in a single shared state that Current() fits to the screen's
 * size, so a size change drops the old pixels at the next access. ReadPixels reads a render target
 * with strict bounds checks, but cuts a screen rectangle down to what overlaps. Both paths fill a
 * separate texel array and hand it over last, so an error raised before that leaves the texture as
 * it was.
 */
#include "platform/capture/ScreenFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/device/Screen.h"
#include "platform/render/RenderTexturePool.h"

namespace engine {
namespace {

struct FrameState {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Color32> pixels;
    // Waits for the next screen read; a size change leaves it pending, as Current() replaces only
    // the size and the pixels.
    std::optional<std::string> failure;
};

FrameState& State() {
    static FrameState state;
    return state;
}

// The picture at the screen's current size.
FrameState& Current() {
    FrameState& state = State();
    const int32_t width = std::max(Screen::width(), 0);
    const int32_t height = std::max(Screen::height(), 0);
    // Both sides are compared, not the pixel count: going from 4x2 to 2x4 keeps 8 pixels but would
    // scramble the rows.
    if (state.width != width || state.height != height) {
        state.width = width;
        state.height = height;
        state.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32());
    }
    return state;
}

// A rectangle edge in whole pixels: the fraction cut off, NaN as 0, held inside int32.
int64_t Edge(float value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? 0
                                 : (value > 0 ? std::numeric_limits<int32_t>::max()
                                              : std::numeric_limits<int32_t>::min());
    }
    // Clamped as double, because float cannot hold 2147483647 and would round it up past int32.
    // The cast then cuts toward zero: 2.9 gives 2 and -0.5 gives 0.
    const double clamped = std::clamp(static_cast<double>(value),
                                      static_cast<double>(std::numeric_limits<int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int64_t>(clamped);
}

}  // namespace

int32_t ScreenFrame::width() {
    return Current().width;
}

int32_t ScreenFrame::height() {
    return Current().height;
}

std::span<const Color32> ScreenFrame::pixels() {
    return Current().pixels;
}

void ScreenFrame::SetPixels(std::span<const Color32> pixels) {
    FrameState& state = Current();
    if (pixels.size() != state.pixels.size()) {
        throw ArgumentError("The screen of " + std::to_string(state.width) + "x" +
                            std::to_string(state.height) + " needs as many pixels, got " +
                            std::to_string(pixels.size()));
    }
    std::copy(pixels.begin(), pixels.end(), state.pixels.begin());
}

void ScreenFrame::SetPixel(int32_t x, int32_t y, Color32 color) {
    FrameState& state = Current();
    if (x < 0 || y < 0 || x >= state.width || y >= state.height) {
        throw IndexOutOfRangeError();
    }
    // Rows follow one another from the bottom: on a screen 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
    state.pixels[static_cast<size_t>(y) * static_cast<size_t>(state.width) +
                 static_cast<size_t>(x)] = color;
}

void ScreenFrame::FailNextRead(std::string message) {
    State().failure = std::move(message);
}

void ScreenFrame::Reset() {
    FrameState& state = State();
    state = FrameState();
    Current();
}

namespace {

void ReadTargetPixels(const RenderTexture& target, Texture2D& texture, const Rect& source,
                      int32_t destX, int32_t destY) {
    std::span<const Color32> old = texture.GetPixelData();  // the readability check
    const int64_t x0 = Edge(source.x);
    const int64_t y0 = Edge(source.y);
    const int64_t w = Edge(source.width);
    const int64_t h = Edge(source.height);
    // Edges are int64, so a start plus a length near the int32 limit cannot overflow.
    if (x0 < 0 || y0 < 0 || w < 0 || h < 0 || x0 + w > target.width() ||
        y0 + h > target.height()) {
        throw ArgumentError("ReadPixels: the rectangle (" + std::to_string(x0) + ", " +
                            std::to_string(y0) + ", " + std::to_string(w) + ", " +
                            std::to_string(h) + ") lies outside the render target of " +
                            std::to_string(target.width()) + "x" +
                            std::to_string(target.height()));
    }
    if (destX < 0 || destY < 0 || destX + w > texture.width() || destY + h > texture.height()) {
        throw ArgumentError("ReadPixels: " + std::to_string(w) + "x" + std::to_string(h) +
                            " pixels at (" + std::to_string(destX) + ", " +
                            std::to_string(destY) + ") do not fit the texture of " +
                            std::to_string(texture.width()) + "x" +
                            std::to_string(texture.height()));
    }
    // Starts from the old texels, so those outside the destination rectangle keep their colours.
    std::vector<Color32> texels(old.begin(), old.end());
    const std::span<const Color32> from = target.pixels();
    for (int64_t y = 0; y < h; ++y) {
        // Reading (1, 1, 2, 2) of a target 4 wide into a 2x2 texture at (0, 0) copies from index 5
        // to 0, then from 9 to 2.
        std::copy_n(&from[static_cast<size_t>((y0 + y) * target.width() + x0)],
                    static_cast<size_t>(w),
                    &texels[static_cast<size_t>((destY + y) * texture.width() + destX)]);
    }
    texture.Replace(texture.width(), texture.height(), std::move(texels), true);
}

}  // namespace

void ReadPixels(Texture2D& texture, const Rect& source, int32_t destX, int32_t destY,
                bool recalculateMipMaps) {
    (void)recalculateMipMaps;
    // Tested before the injected failure, so a read from a render target leaves that failure
    // pending for the next screen read.
    if (const auto& target = RenderTarget::active()) {
        ReadTargetPixels(*target, texture, source, destX, destY);
        return;
    }
    FrameState& state = Current();
    if (state.failure) {
        // Taken out and cleared before the throw, so just this one read fails.
        std::string message = std::move(*state.failure);
        state.failure.reset();
        throw ScreenReadError(message);
    }
    std::span<const Color32> old = texture.GetPixelData();  // the readability check
    // The source rectangle on the screen, then moved to the destination and cut to the texture.
    const int64_t x0 = Edge(source.x);
    const int64_t y0 = Edge(source.y);
    // Position and width are cut separately: x 1.6 with width 2.6 ends at 1 + 2 = 3, although the
    // sum is 4.2.
    const int64_t x1 = Edge(source.x) + Edge(source.width);
    const int64_t y1 = Edge(source.y) + Edge(source.height);
    const int64_t shiftX = int64_t{destX} - x0;
    const int64_t shiftY = int64_t{destY} - y0;
    // The limits are screen columns, and -shiftX is the one that lands on texture column 0.
    // Example: x -2, width 5, destX 0, a screen 10 wide and a texture 4 wide give shiftX 2, left
    // max(-2, 0, -2) = 0 and right min(3, 10, 2) = 2, so screen columns 0 and 1 go to texture
    // columns 2 and 3.
    const int64_t left = std::max({x0, int64_t{0}, -shiftX});
    const int64_t bottom = std::max({y0, int64_t{0}, -shiftY});
    const int64_t right = std::min({x1, int64_t{state.width}, texture.width() - shiftX});
    const int64_t top = std::min({y1, int64_t{state.height}, texture.height() - shiftY});
    // No overlap, which includes a zero or negative source size, is no error; the texture is not
    // touched.
    if (left >= right || bottom >= top) {
        return;
    }
    const size_t count = static_cast<size_t>(right - left);
    // A read that covers the whole texture needs no copy of its old texels.
    const bool whole = right - left == texture.width() && top - bottom == texture.height();
    std::vector<Color32> texels =
        whole ? std::vector<Color32>(old.size()) : std::vector<Color32>(old.begin(), old.end());
    for (int64_t y = bottom; y < top; ++y) {
        const Color32* from = &state.pixels[static_cast<size_t>(y * state.width + left)];
        Color32* to = &texels[static_cast<size_t>((y + shiftY) * texture.width() + left + shiftX)];
        std::copy_n(from, count, to);
    }
    texture.Replace(texture.width(), texture.height(), std::move(texels), true);
}

}  // namespace engine

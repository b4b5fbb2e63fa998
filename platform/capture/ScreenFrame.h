// The finished frame: the RGBA picture of the whole screen, Screen::width() x Screen::height()
// pixels with the origin at the bottom left, and its read-back into a texture. Nothing draws
// here, so tests set the picture's pixels; a test can also make the next read fail. Main thread
// only.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/core/Color32.h"
#include "platform/core/Rect.h"
#include "platform/render/Texture2D.h"

namespace engine {

// A read of the screen that failed (the simulation injects it).
struct ScreenReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScreenFrame {
public:
    static int32_t width();
    static int32_t height();
    // The picture, row 0 at the bottom. When the screen's size has changed since the picture was
    // set, it is a fresh transparent black picture of the new size.
    static std::span<const Color32> pixels();

    // Simulation. SetPixels takes exactly width() x height() pixels (ArgumentError otherwise);
    // SetPixel raises IndexOutOfRangeError outside the screen.
    static void SetPixels(std::span<const Color32> pixels);
    static void SetPixel(int32_t x, int32_t y, Color32 color);
    // The next read raises ScreenReadError with this message; later reads succeed again.
    static void FailNextRead(std::string message);
    // Transparent black, no failure pending.
    static void Reset();
};

// Copies the screen rectangle `source` (pixels from the bottom-left corner; fractions are cut
// off) into the texture's texels with its bottom-left corner at (destX, destY). Parts that lie
// outside the screen or the texture are left out. While a render target is active
// (RenderTarget::SetActive) the rectangle is read from it instead, checked: a source rectangle
// that does not lie inside the target, or a destination that does not fit the texture, raises
// ArgumentError and reads nothing. Mipmaps are not kept (a texture holds one
// level), so recalculating them changes nothing. Raises InvalidOperationError when the texture
// is not readable and ScreenReadError when the simulation makes the read fail.
void ReadPixels(Texture2D& texture, const Rect& source, int32_t destX, int32_t destY,
                bool recalculateMipMaps = true);

}  // namespace engine

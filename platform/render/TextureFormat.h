// Pixel formats of textures, by the engine's numeric codes (scripts and stored settings use the
// numbers). Texels are always kept as 8-bit RGBA on this platform; the format is reported, and a
// format without an alpha channel reads alpha 1 (255) for every texel.
#pragma once

#include <cstdint>

namespace engine {

enum class TextureFormat : int32_t {
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    R16 = 9,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
    ETC_RGB4 = 34,
    ETC2_RGB = 45,
    ETC2_RGBA8 = 47,
    ASTC_4x4 = 48,
    ASTC_5x5 = 49,
    ASTC_6x6 = 50,
    ASTC_8x8 = 51,
    ASTC_10x10 = 52,
    ASTC_12x12 = 53,
    RG16 = 62,
    R8 = 63,
};

// Whether texels of the format keep their own alpha. Codes outside the list count as having
// alpha, so nothing is lost for a format this platform does not know.
bool TextureFormatHasAlpha(TextureFormat format);

}  // namespace engine

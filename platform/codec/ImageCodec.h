// The engine's image codec: a texture's level-0 texels encoded as PNG, JPEG or OpenEXR, and PNG
// or JPEG bytes loaded into a texture. Texels keep the texture's order (row 0 at the bottom);
// every encoder writes the top row first, as the file formats expect. docs/image-codec.md.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Texture2D.h"

namespace engine {

// Options of the OpenEXR encoder, combined as bits. Without kFloat the channels are 16-bit
// halves; of several compression bits the first of Zip, Rle and Piz counts; none: uncompressed.
enum class ExrOptions : int32_t {
    None = 0,
    Float = 1,
    Zip = 2,
    Rle = 4,
    Piz = 8,
};

inline constexpr int kDefaultJpegQuality = 75;

// Each raises InvalidOperationError when the texture is not readable and ArgumentError for a
// texture without texels; the encoder's own failure is an InvalidOperationError with its text.
std::vector<uint8_t> EncodeToPNG(const Texture2D& texture);
// quality is clamped to 1..100.
std::vector<uint8_t> EncodeToJPG(const Texture2D& texture, int quality = kDefaultJpegQuality);
// R, G, B and A, each the texel's byte divided by 255 (no colour-space conversion).
std::vector<uint8_t> EncodeToEXR(const Texture2D& texture, ExrOptions options = ExrOptions::None);

// Decodes PNG or JPEG bytes into the texture, which takes the picture's size; with
// markNonReadable the texels can no longer be read from code. Bytes that do not decode (or a
// picture beyond the decoder's size limits) leave the texture as it was and answer false.
bool LoadImage(Texture2D& texture, std::span<const uint8_t> bytes, bool markNonReadable = false);

}  // namespace engine

/*
 * Holds the check shared by the encoders and the loading of picture bytes into a texture.
 * LoadImage decodes into its own buffer, flips the rows and replaces the texture's contents in one
 * last step.
 */
#include "platform/codec/ImageCodec.h"

#include <string>

#include "platform/assets/ImageDecoder.h"
#include "platform/assets/JsonDocument.h"
#include "platform/codec/CodecInternal.h"
#include "platform/core/Errors.h"

namespace engine {

namespace codec_detail {

std::span<const Color32> EncodableTexels(const Texture2D& texture, const char* format) {
    // Comes before the size check, so an unreadable texture raises its own error even when it is
    // empty.
    std::span<const Color32> texels = texture.GetPixelData();  // the readability check
    if (texture.width() == 0 || texture.height() == 0) {
        throw ArgumentError(std::string("Cannot encode the empty texture '") + texture.name() +
                            "' as " + format);
    }
    return texels;
}

}  // namespace codec_detail

bool LoadImage(Texture2D& texture, std::span<const uint8_t> bytes, bool markNonReadable) {
    DecodedImage image;
    try {
        // Only a format error becomes false; other exceptions pass to the caller. The texture has
        // not been touched yet.
        image = DecodeImage(bytes, "LoadImage");
    } catch (const AssetFormatError&) {
        return false;
    }
    const size_t width = static_cast<size_t>(image.width);
    const size_t height = static_cast<size_t>(image.height);
    std::vector<Color32> texels(width * height);
    for (size_t row = 0; row < height; ++row) {
        // Texel row 0 is the bottom: the picture's last row.
        const uint8_t* source = &image.rgba[(height - 1 - row) * width * 4];
        // In a 2x2 picture, texel row 0 is filled from byte (2 - 1 - 0) * 2 * 4 = 8.
        Color32* target = &texels[row * width];
        for (size_t x = 0; x < width; ++x) {
            target[x] =
                Color32(source[x * 4], source[x * 4 + 1], source[x * 4 + 2], source[x * 4 + 3]);
        }
    }
    texture.Replace(image.width, image.height, std::move(texels), !markNonReadable);
    return true;
}

}  // namespace engine

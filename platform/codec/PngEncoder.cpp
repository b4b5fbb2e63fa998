// PNG through libpng's simplified write API, which reports failures in its image record rather
// than by longjmp. A negative row stride hands libpng the texels bottom row first, so the file
// starts with the top row without a flipped copy.
#include <png.h>

#include <cstring>
#include <string>

#include "platform/codec/CodecInternal.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/Errors.h"

namespace engine {

std::vector<uint8_t> EncodeToPNG(const Texture2D& texture) {
    std::span<const Color32> texels = codec_detail::EncodableTexels(texture, "PNG");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width());
    image.height = static_cast<png_uint_32>(texture.height());
    image.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // One pass into a buffer of the largest size the picture can take.
    std::vector<uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = bytes.size();
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, texels.data(), stride, nullptr) ==
        0) {
        const std::string message = image.message;
        png_image_free(&image);
        throw InvalidOperationError("PNG encoding failed: " + message);
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace engine

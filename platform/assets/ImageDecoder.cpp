// libpng through its simplified API (no longjmp reaches our frames); libjpeg through the classic
// API, whose error exit longjmps back into one function that holds no C++ objects.
#include "platform/assets/ImageDecoder.h"

#include <png.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <csetjmp>
#include <cstring>
#include <string>

#include "platform/assets/JsonDocument.h"

namespace engine {
namespace {

[[noreturn]] void Fail(std::string_view what, const std::string& fault) {
    throw AssetFormatError(std::string(what) + ": " + fault);
}

// The 64-bit parameters keep the product from wrapping. Both limits apply: 16384x4096 is exactly
// 2^26 texels and passes, while 16384x4097 fails although each side is allowed.
void CheckSize(uint64_t width, uint64_t height, std::string_view what) {
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImageTexels) {
        Fail(what, "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                       " is out of range");
    }
}

DecodedImage DecodePng(std::span<const uint8_t> bytes, std::string_view what) {
    png_image image;
    // libpng's simplified API needs a zeroed structure with its version set before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        Fail(what, std::string("bad PNG: ") + image.message);
    }
    // Repeats the conditions of CheckSize so that the libpng state is freed before CheckSize
    // throws.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || uint64_t{image.width} * image.height > kMaxImageTexels) {
        png_image_free(&image);
        CheckSize(image.width, image.height, what);
    }
    // Asks libpng to convert to RGBA whatever the file stores. PNG_IMAGE_SIZE depends on this
    // format, so it must be set before the buffer is sized.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which matches the layout of rgba.
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        Fail(what, "bad PNG: " + message);
    }
    return out;
}

// The manager must stay the first member: JpegErrorExit casts the library's error pointer back to
// the whole structure.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // libjpeg requires that error_exit does not return, so control goes back to the setjmp in
    // JpegDecodeInto.
    std::longjmp(error->jump, 1);
}

// Drops warnings and trace output. Damage that libjpeg only warns about therefore does not fail
// the decode.
void JpegSilence(j_common_ptr, int) {}

// Only trivially destructible locals live here, so the longjmp of the error exit skips no
// destructor. Returns false with the message in error->message.
bool JpegDecodeInto(const uint8_t* data, size_t size, JpegError* error, uint8_t* out,
                    size_t outSize, int* width, int* height, bool headerOnly) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = JpegErrorExit;
    error->manager.emit_message = JpegSilence;
    // Set before jpeg_create_decompress, which can already report an error. The jump lands here
    // with a non-zero value, and the decoder is destroyed on that path too.
    if (setjmp(error->jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    *width = static_cast<int>(info.image_width);
    *height = static_cast<int>(info.image_height);
    // The header pass ends here: the sizes are known and no pixels have been decoded.
    if (headerOnly || out == nullptr) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    // jpeg_read_header picks a default color space, so the override must come after it and before
    // jpeg_start_decompress.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    // Guards the raw writes below. A 100x50 picture has a stride of 400 and needs 20000 bytes in
    // out.
    if (info.output_components != 4 || stride * info.output_height > outSize) {
        std::strcpy(error->message, "unexpected JPEG output layout");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew on
        // each turn.
        JSAMPROW row = out + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Runs the decoder twice over the same bytes: once for the size, then for the pixels. The vector
// is allocated between the passes because JpegDecodeInto must not own objects with destructors.
DecodedImage DecodeJpeg(std::span<const uint8_t> bytes, std::string_view what) {
    JpegError error{};
    int width = 0;
    int height = 0;
    if (!JpegDecodeInto(bytes.data(), bytes.size(), &error, nullptr, 0, &width, &height, true)) {
        Fail(what, std::string("bad JPEG: ") + error.message);
    }
    // Must precede the resize, so that a header claiming a huge picture cannot cause a huge
    // allocation.
    CheckSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), what);
    DecodedImage out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!JpegDecodeInto(bytes.data(), bytes.size(), &error, out.rgba.data(), out.rgba.size(),
                        &width, &height, false)) {
        Fail(what, std::string("bad JPEG: ") + error.message);
    }
    return out;
}

}  // namespace

bool LooksLikePng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first, so memcmp does not read past a short input.
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool LooksLikeJpeg(std::span<const uint8_t> bytes) {
    // The start-of-image marker FF D8, followed by the FF that opens the next marker.
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

DecodedImage DecodeImage(std::span<const uint8_t> bytes, std::string_view what) {
    if (LooksLikePng(bytes)) {
        return DecodePng(bytes, what);
    }
    if (LooksLikeJpeg(bytes)) {
        return DecodeJpeg(bytes, what);
    }
    // Fail does not return, so no value is needed after it.
    Fail(what, "not a PNG or JPEG picture");
}

}  // namespace engine

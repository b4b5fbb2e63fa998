// JPEG through libjpeg's classic API. Its error exit longjmps back into one function that holds
// no C++ objects; the alpha channel is dropped, as JPEG has none.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "platform/codec/CodecInternal.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}

// Only trivially destructible locals live here, so the error exit's longjmp skips no destructor.
// On success *out is a malloc'd buffer of *outSize bytes; false leaves the message in `error`.
bool JpegEncodeInto(const Color32* texels, int width, int height, int quality, JpegError* error,
                    unsigned char** out, unsigned long* outSize) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = JpegErrorExit;
    error->manager.emit_message = JpegSilence;
    *out = nullptr;
    *outSize = 0;
    if (setjmp(error->jump) != 0) {
        // The memory destination hands its buffer back only when it finishes; before the first
        // scanline it is still the first one it allocated, later it may have been replaced, and
        // then it is left rather than freed twice.
        if (info.next_scanline == 0) {
            std::free(*out);
        }
        jpeg_destroy_compress(&info);
        *out = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The file's first row is the texture's top row.
        const size_t row = static_cast<size_t>(height) - 1 - info.next_scanline;
        JSAMPROW line = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE*>(texels + row * static_cast<size_t>(width)));
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeToJPG(const Texture2D& texture, int quality) {
    std::span<const Color32> texels = codec_detail::EncodableTexels(texture, "JPEG");
    static_assert(sizeof(Color32) == 4);
    JpegError error{};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (!JpegEncodeInto(texels.data(), texture.width(), texture.height(),
                        std::clamp(quality, 1, 100), &error, &out, &size)) {
        throw InvalidOperationError(std::string("JPEG encoding failed: ") + error.message);
    }
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

}  // namespace engine

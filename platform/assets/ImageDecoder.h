// Decoding of PNG and JPEG pictures (by their signature, not their name) into 8-bit RGBA pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, first row at the top
};

inline constexpr int kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImageTexels = uint64_t{1} << 26;  // 256 MiB of RGBA

bool LooksLikePng(std::span<const uint8_t> bytes);
bool LooksLikeJpeg(std::span<const uint8_t> bytes);

// Throws AssetFormatError("<what>: ...") for unknown, damaged or oversize pictures.
DecodedImage DecodeImage(std::span<const uint8_t> bytes, std::string_view what);

}  // namespace engine

// Movie files made in the test: frame i is a solid picture of FrameColor(i), PNG encoded, so a
// texture's texel names the frame it shows; and a movie archive of such files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/ZipArchive.h"
#include "platform/codec/ImageCodec.h"
#include "platform/middleware/media/MovieFile.h"
#include "platform/render/Texture2D.h"

namespace movie_testing {

inline engine::Color32 FrameColor(uint32_t frame) {
    return engine::Color32(static_cast<uint8_t>(frame), static_cast<uint8_t>(frame * 7),
                           static_cast<uint8_t>(255 - frame), 255);
}

inline std::vector<uint8_t> FramePicture(uint32_t width, uint32_t height, uint32_t frame) {
    engine::Texture2D picture(static_cast<int32_t>(width), static_cast<int32_t>(height));
    std::vector<engine::Color32> texels(static_cast<size_t>(width) * height, FrameColor(frame));
    picture.SetPixels32(texels);
    return engine::EncodeToPNG(picture);
}

inline std::vector<uint8_t> MakeMovie(uint32_t frames, uint32_t rateN = 30, uint32_t rateD = 1,
                                      uint32_t width = 4, uint32_t height = 2) {
    middleware::media::MovieHeader header;
    header.width = width;
    header.height = height;
    header.framerateN = rateN;
    header.framerateD = rateD;
    std::vector<std::vector<uint8_t>> pictures;
    // One picture per distinct colour is enough; the frames share the bytes of their colour.
    for (uint32_t i = 0; i < frames; ++i) {
        pictures.push_back(FramePicture(width, height, i % 256));
    }
    return middleware::media::WriteMovie(header, pictures);
}

// A movie archive at path holding the named movies.
inline void WriteArchive(const std::string& path,
                         const std::vector<std::pair<std::string, std::vector<uint8_t>>>& movies) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    engine::ZipWriter writer(path);
    for (const auto& [name, bytes] : movies) {
        writer.Add(name, bytes, engine::ZipCompression::Store);
    }
    writer.Commit();
}

}  // namespace movie_testing

// The movie file: a 24-byte header, a frame table and one PNG or JPEG picture per frame.
//
//   offset 0   "GHMV"                      magic
//   offset 4   width, height               u32 little-endian, 1..16384 each
//   offset 12  frame count                 u32, at least 1
//   offset 16  frame-rate numerator        u32, at least 1
//   offset 20  frame-rate denominator      u32, at least 1
//   offset 24  frame count x u32           byte length of each frame, at least 1
//   then       the frames' bytes, in order, exactly as long as the table says
//
// Every field is checked against the bytes before anything is read (docs/movies.md).
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace middleware::media {

struct MovieFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MovieHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameCount = 0;
    uint32_t framerateN = 0;
    uint32_t framerateD = 0;
};

struct MovieLayout {
    MovieHeader header;
    // Each frame's place in the file: offset from the file's start and length.
    struct Frame {
        uint64_t offset = 0;
        uint32_t length = 0;
    };
    std::vector<Frame> frames;
};

inline constexpr uint8_t kMovieMagic[4] = {'G', 'H', 'M', 'V'};
inline constexpr uint32_t kMovieHeaderSize = 24;
inline constexpr uint32_t kMaxMovieSide = 16384;

// Reads the header alone; throws MovieFormatError for a short or bad header.
MovieHeader ReadMovieHeader(std::span<const uint8_t> bytes);
// Reads the header and the frame table and checks them against the file's length.
MovieLayout ReadMovieLayout(std::span<const uint8_t> bytes);
// A movie file of the pictures (each a PNG or JPEG file's bytes, not checked here); throws
// MovieFormatError for a header field out of range or no frames.
std::vector<uint8_t> WriteMovie(const MovieHeader& header,
                                const std::vector<std::vector<uint8_t>>& frames);

}  // namespace middleware::media

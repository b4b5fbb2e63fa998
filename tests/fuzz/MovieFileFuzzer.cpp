// The movie file's header and frame table over arbitrary bytes. A file that reads has frames that
// follow each other without gap from the end of the table to the last byte, each at least one
// byte; writing its header and frames again gives the same bytes. A file that does not read
// raises MovieFormatError and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/middleware/media/MovieFile.h"

namespace md = middleware::media;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    md::MovieLayout layout;
    try {
        layout = md::ReadMovieLayout(bytes);
    } catch (const md::MovieFormatError&) {
        return 0;
    }
    if (layout.frames.size() != layout.header.frameCount || layout.frames.empty()) {
        std::abort();
    }
    uint64_t expected = md::kMovieHeaderSize + uint64_t{layout.header.frameCount} * 4;
    std::vector<std::vector<uint8_t>> frames;
    for (const auto& frame : layout.frames) {
        if (frame.offset != expected || frame.length == 0 || frame.offset + frame.length > size) {
            std::abort();
        }
        frames.emplace_back(data + frame.offset, data + frame.offset + frame.length);
        expected += frame.length;
    }
    if (expected != size) {
        std::abort();
    }
    if (md::WriteMovie(layout.header, frames) != std::vector<uint8_t>(data, data + size)) {
        std::abort();
    }
    return 0;
}

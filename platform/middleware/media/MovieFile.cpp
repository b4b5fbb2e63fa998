/*
 * Reads and writes the movie container: a magic, five 32-bit numbers, a table with one length per
 * frame, then the frames' bytes back to back. Reading checks the header first, then walks the
 * table and adds up the lengths to find where each frame lies; the layout holds offsets into the
 * caller's bytes, not copies. Any mismatch throws MovieFormatError. Writing applies the same
 * header check, so both directions accept the same sizes and rates.
 */
#include "platform/middleware/media/MovieFile.h"

#include <cstring>
#include <string>

namespace middleware::media {

namespace {

// Lowest byte first: 10 02 00 00 in hex gives 0x210, or 528. The caller must have made sure that
// four bytes are there. Each byte is widened before its shift, so the top one cannot run into a
// sign bit.
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void CheckHeader(const MovieHeader& header) {
    if (header.width < 1 || header.width > kMaxMovieSide || header.height < 1 ||
        header.height > kMaxMovieSide) {
        throw MovieFormatError("movie size " + std::to_string(header.width) + "x" +
                               std::to_string(header.height) + " is out of range");
    }
    if (header.frameCount < 1) {
        throw MovieFormatError("movie has no frames");
    }
    if (header.framerateN < 1 || header.framerateD < 1) {
        throw MovieFormatError("movie frame rate " + std::to_string(header.framerateN) + "/" +
                               std::to_string(header.framerateD) + " is not valid");
    }
}

}  // namespace

MovieHeader ReadMovieHeader(std::span<const uint8_t> bytes) {
    // Must come before the compare and the reads below, which do not check the length themselves.
    if (bytes.size() < kMovieHeaderSize) {
        throw MovieFormatError("movie header is cut short (" + std::to_string(bytes.size()) +
                               " bytes)");
    }
    if (std::memcmp(bytes.data(), kMovieMagic, sizeof kMovieMagic) != 0) {
        throw MovieFormatError("not a movie file (bad magic)");
    }
    MovieHeader header;
    header.width = ReadU32(bytes, 4);
    header.height = ReadU32(bytes, 8);
    header.frameCount = ReadU32(bytes, 12);
    header.framerateN = ReadU32(bytes, 16);
    header.framerateD = ReadU32(bytes, 20);
    CheckHeader(header);
    return header;
}

MovieLayout ReadMovieLayout(std::span<const uint8_t> bytes) {
    MovieLayout layout;
    layout.header = ReadMovieHeader(bytes);
    const uint64_t count = layout.header.frameCount;
    const uint64_t tableEnd = kMovieHeaderSize + count * 4;  // count < 2^32: no overflow
    // Checked before the reserve, so a huge frame count in a small file fails here instead of
    // asking for gigabytes.
    if (tableEnd > bytes.size()) {
        throw MovieFormatError("movie frame table of " + std::to_string(count) +
                               " frames is cut short");
    }
    layout.frames.reserve(static_cast<size_t>(count));
    uint64_t offset = tableEnd;
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t length = ReadU32(bytes, static_cast<size_t>(kMovieHeaderSize + i * 4));
        if (length == 0) {
            throw MovieFormatError("movie frame " + std::to_string(i) + " is empty");
        }
        // The offset never passes the end of the bytes, so this subtraction cannot wrap below
        // zero. For lengths 5 and 7 the frames start at tableEnd and tableEnd + 5, and the file
        // must end at tableEnd + 12.
        if (length > bytes.size() - offset) {
            throw MovieFormatError("movie frame " + std::to_string(i) + " runs past the end");
        }
        layout.frames.push_back({offset, length});
        offset += length;
    }
    // The frames must fill the file exactly; spare bytes at the end are an error too.
    if (offset != bytes.size()) {
        throw MovieFormatError("movie has " + std::to_string(bytes.size() - offset) +
                               " bytes after its last frame");
    }
    return layout;
}

std::vector<uint8_t> WriteMovie(const MovieHeader& given,
                                const std::vector<std::vector<uint8_t>>& frames) {
    MovieHeader header = given;
    if (frames.size() > UINT32_MAX) {
        throw MovieFormatError("too many movie frames");
    }
    // The count comes from the list, whatever the given header says. It is set before the check,
    // so an empty list is refused as a movie without frames.
    header.frameCount = static_cast<uint32_t>(frames.size());
    CheckHeader(header);
    std::vector<uint8_t> out(kMovieMagic, kMovieMagic + sizeof kMovieMagic);
    PutU32(out, header.width);
    PutU32(out, header.height);
    PutU32(out, header.frameCount);
    PutU32(out, header.framerateN);
    PutU32(out, header.framerateD);
    // All lengths go out before any frame data, because the reader expects the whole table ahead
    // of the first frame.
    for (const auto& frame : frames) {
        if (frame.empty() || frame.size() > UINT32_MAX) {
            throw MovieFormatError("a movie frame must hold 1 to 2^32 - 1 bytes");
        }
        PutU32(out, static_cast<uint32_t>(frame.size()));
    }
    for (const auto& frame : frames) {
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace middleware::media

/*
 * Converts whole in-memory buffers to and from zlib streams. Failure to compress throws, while
 * input that will not decompress yields an empty optional, since bad input is an expected case
 * there.
 */
#include "tools/loopback/ZlibStream.h"

#include <zlib.h>

#include <stdexcept>

namespace loopback {

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes) {
    // compressBound gives the worst-case size, so compress2 has room enough; it then overwrites
    // size with the length really written, which the resize below trims to.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not deflate the answer");
    }
    out.resize(size);
    return out;
}

std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> bytes,
                                                 std::size_t limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t block[4096];
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = block;
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), block, block + (sizeof block - stream.avail_out));
        // Tested after each block, so out passes the limit by at most 4096 bytes before
        // decompression stops.
        if (out.size() > limit || (status == Z_BUF_ERROR && stream.avail_in == 0)) {
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || out.size() > limit) {
        return std::nullopt;
    }
    return out;
}

}  // namespace loopback

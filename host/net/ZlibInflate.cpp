// zlib's inflate over a byte span, fed in pieces that fit zlib's 32-bit counters.
#include "host/net/ZlibInflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "host/net/ProtocolTexts.h"
#include "platform/core/Errors.h"

namespace protocol_detail {
namespace {

constexpr std::size_t kBlockSize = 2000;

// Ties inflateEnd to the scope, so that each return or throw of InflateZlib frees zlib's state.
// Copying is disabled because two copies would end the same state twice.
struct Inflater {
    z_stream stream{};
    Inflater() {
        if (inflateInit(&stream) != Z_OK) {
            throw engine::IoError(std::string(protocol_texts::kBadZlibStream) +
                                  "cannot start the inflater");
        }
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

[[noreturn]] void Fail(const char* reason) {
    throw engine::IoError(std::string(protocol_texts::kBadZlibStream) + reason);
}

}  // namespace

std::vector<std::uint8_t> InflateZlib(std::span<const std::uint8_t> source) {
    Inflater inflater;
    z_stream& zs = inflater.stream;
    std::vector<std::uint8_t> result;
    std::array<std::uint8_t, kBlockSize> block;
    std::size_t fed = 0;
    for (;;) {
        // avail_in is only 32 bits wide, so a source longer than UINT_MAX goes in by pieces, the
        // next one once the last is used up.
        if (zs.avail_in == 0 && fed < source.size()) {
            const std::size_t piece = std::min<std::size_t>(source.size() - fed, UINT_MAX);
            zs.next_in = const_cast<Bytef*>(source.data() + fed);
            zs.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        zs.next_out = block.data();
        zs.avail_out = static_cast<uInt>(block.size());
        const int status = inflate(&zs, Z_NO_FLUSH);
        // The block's size less avail_out is what this round produced: 5,000 inflated bytes arrive
        // as 2,000, 2,000 and 1,000.
        result.insert(result.end(), block.data(), block.data() + (block.size() - zs.avail_out));
        if (status == Z_STREAM_END) {
            return result;
        }
        // An empty source also ends here, with Z_BUF_ERROR in the first round. A completely filled
        // block is not taken for truncation, since the inflater may still hold output for the next
        // round.
        if (status == Z_BUF_ERROR ||
            (status == Z_OK && zs.avail_in == 0 && fed == source.size() && zs.avail_out != 0)) {
            // No input left and the inflater has room but did not reach the end marker.
            Fail(protocol_texts::kTruncatedZlibStream.data());
        }
        if (status != Z_OK) {
            Fail(zs.msg != nullptr ? zs.msg : "inflate failed");
        }
    }
}

}  // namespace protocol_detail

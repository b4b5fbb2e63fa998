// Wire frames written out by hand for the protocol tests: the 2-byte big-endian length (counting
// the flag, command and index bytes), the flag, the command and the index, then the payload.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace netproto_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Frame(std::uint16_t cmd, std::uint16_t idx, std::uint8_t flag, const Bytes& payload) {
    const auto length = static_cast<std::uint16_t>(payload.size() + 5);
    Bytes frame{static_cast<std::uint8_t>(length >> 8),
                static_cast<std::uint8_t>(length),
                flag,
                static_cast<std::uint8_t>(cmd >> 8),
                static_cast<std::uint8_t>(cmd),
                static_cast<std::uint8_t>(idx >> 8),
                static_cast<std::uint8_t>(idx)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace netproto_test

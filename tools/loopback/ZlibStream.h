// zlib streams (RFC 1950) for the gateway's compressed answers and compressed requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace loopback {

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes);
// Nothing for a damaged or unfinished stream, or one that inflates beyond `limit` bytes.
std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> bytes,
                                                 std::size_t limit);

}  // namespace loopback

// Private to host/net: inflating a zlib stream (RFC 1950) held in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace protocol_detail {

// The inflated bytes, produced in blocks of 2,000 bytes. Throws engine::IoError for a stream
// that is damaged (bad header, data or checksum) or ends before its end marker; bytes after
// the end marker are ignored.
std::vector<std::uint8_t> InflateZlib(std::span<const std::uint8_t> source);

}  // namespace protocol_detail

// The fixed texts of the protocol layer (connection, packets, packet writer), in one place so
// that the code and its tests quote the same words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace protocol_texts {

// Use of a disposed connection.
inline constexpr std::string_view kSocketNotFound = "Socket not found";
inline constexpr std::string_view kSocketNotConnected = "Socket is not connected.";
// Log lines of the completions, each after the local date and time.
inline constexpr std::string_view kOnConnectError = " OnConnect error: ";
inline constexpr std::string_view kOnReceiveError = " OnReceive error: ";
inline constexpr std::string_view kOnSendError = " OnSend error: ";
inline constexpr std::string_view kClosedByServer = " Connection was closed by server.";
// After kOnReceiveError: a frame header whose length field cannot hold the header itself.
inline constexpr std::string_view kBadFrameLength = "frame length below 5: ";
inline constexpr std::string_view kPortOutOfRange = "Connection: the port must lie in [0,65535]: ";
inline constexpr std::string_view kSendNullBytes = "Connection.Send: the frame array is missing";

// Packet payloads.
inline constexpr std::string_view kNeedDecompress = "Need DeCompress,Size:";
inline constexpr std::string_view kAfterDecompress = "After DeCompress,Size:";
inline constexpr std::string_view kNoNeedDecompress = "No Need Decompress";
inline constexpr std::string_view kFillOverflow = "Arithmetic operation resulted in an overflow.";
inline constexpr std::string_view kFillOutsideBuffer =
    "Packet.fillCycle: start and end must lie within the buffer";
inline constexpr std::string_view kBadZlibStream =
    "The compressed payload is not a valid zlib stream: ";
inline constexpr std::string_view kTruncatedZlibStream = "unexpected end of the stream";

// Packet writer. The range texts take the bounds through FormatRange.
inline constexpr std::string_view kBufNull = "buf 不能为 null。";
inline constexpr std::string_view kInt8Range = "Int8的有限范围为[{0:d},{1:d}]。";
inline constexpr std::string_view kUint8Range = "Uint8的有限范围为[{0:d},{1:d}]。";
inline constexpr std::string_view kInt16Range = "int16的有限范围为[{0:d},{1:d}]。";
inline constexpr std::string_view kUint16Range = "Uint16的有限范围为[{0:d},{1:d}]。";
inline constexpr std::string_view kBuffer2Range = "Buffer2的有限长度为[{0:d},{1:d}]。";
inline constexpr std::string_view kNegativeSize =
    "PackStream: the buffer size must not be negative";
inline constexpr std::string_view kWriteOutOfRange =
    "PackStream: the write does not fit in the buffer at Seek";
inline constexpr std::string_view kSourceOutOfRange =
    "PackStream.Write: offset and length lie outside the source array";

// `pattern` with "{0:d}" and "{1:d}" replaced by the decimal bounds.
std::string FormatRange(std::string_view pattern, std::int64_t low, std::int64_t high);

// The local date and time for log lines: "2026-12-27 14:44:54.123".
std::string LocalTimeText();

}  // namespace protocol_texts

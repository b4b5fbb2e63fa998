// The operation contexts of a connection's receive and send: what the next operation reads
// from or writes to, and (for the receive) the frame parser's state between two receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class Packet;

// The receive stopped at a frame header whose length field is below 5 (the header cannot hold
// itself): the stream is no longer in step and nothing more is parsed.
struct FrameLengthError {
    std::uint16_t length = 0;
};

// Between two receives: the count (0 to 6) of header bytes carried over, the packet whose
// payload is still being filled, or the protocol error that ended parsing.
using ParserState = std::variant<int, std::shared_ptr<Packet>, FrameLengthError>;

struct ReceiveContext {
    // The receive lands at (*buffer)[offset, offset + count).
    std::vector<std::uint8_t>* buffer = nullptr;
    std::size_t offset = 0;
    std::size_t count = 0;
    // Set by the receive's completion.
    std::size_t bytesTransferred = 0;
    ParserState userToken{0};
};

// A frame queued for sending: the caller's whole array, referred to, never copied.
using SendSegment = std::shared_ptr<const std::vector<std::uint8_t>>;
using SendSegmentList = std::vector<SendSegment>;

struct SendContext {
    // The list that the next (or current) gather-send writes.
    const SendSegmentList* bufferList = nullptr;
};

// The receive buffer of a connection and the frame cutter over it. Received bytes land behind a
// 7-byte front area that holds the carried-over start of an unfinished header, so that a header
// split across receives is read in one place and at most 6 bytes ever move.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/net/Packet.h"
#include "host/net/PacketBufferPool.h"
#include "host/net/SocketContexts.h"

class ReceiveWindow {
public:
    static constexpr int PROTOCOL_HEADER_SIZE = 7;

    // A buffer of `size` + 7 bytes; throws engine::ArgumentError for a size below 1
    // (or one whose indices would not fit an int).
    explicit ReceiveWindow(int size);

    // Binds the context to the buffer at offset 7 with count `size` and resets the parser.
    void initBuffer(ReceiveContext& context);

    // Cuts the context's bytesTransferred new bytes (at offset 7) into frames: returns the
    // frames completed by them in order, keeps an unfinished header or payload in the parser
    // state, and rebinds the context for the next receive. A header whose length field is
    // below 5 ends parsing: the frames before it are returned and the state becomes
    // FrameLengthError, after which nothing more is parsed. Throws engine::ArgumentError when
    // bytesTransferred exceeds the receive count.
    std::vector<std::shared_ptr<Packet>> ParsePackets(ReceiveContext& context);

    std::vector<std::uint8_t>& buffer() { return _buffer; }
    int bufferSize() const { return _bufferSize; }

private:
    std::vector<std::uint8_t> _buffer;
    int _bufferSize;
    // The payload arrays of the packets cut here, reused once their packets are gone.
    std::shared_ptr<PacketBufferPool> _payloads = std::make_shared<PacketBufferPool>();
    static constexpr int _offset = PROTOCOL_HEADER_SIZE;
};

// One received frame: command, index, compression flag and the payload array, filled across as
// many receives as the frame spans, and read back inflated when the flag is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/lua/LuaStack.h"

class PacketBufferPool;

class Packet {
public:
    using Bytes = std::vector<std::uint8_t>;

    // `data` is the payload array, kept (not copied) and filled by fillCycle; a missing array
    // counts as an empty payload.
    Packet(std::uint16_t cmd, std::uint16_t idx, std::shared_ptr<Bytes> data, bool isCompressed);
    // Gives the payload array back to the pool it came from, when nobody else holds it.
    ~Packet();
    Packet(const Packet&) = default;
    Packet& operator=(const Packet&) = default;
    // A packet whose payload arrived whole: `data` is complete (isVaild at once).
    static std::shared_ptr<Packet> Whole(std::uint16_t cmd, std::uint16_t idx,
                                         std::shared_ptr<Bytes> data, bool isCompressed);
    // The payload array goes back to `pool` when the packet dies (the cutter's arrays).
    void returnPayloadTo(std::shared_ptr<PacketBufferPool> pool) { _pool = std::move(pool); }

    std::uint16_t cmd() const { return _cmd; }
    std::uint16_t idx() const { return _idx; }
    const std::shared_ptr<Bytes>& data() const { return _data; }
    bool isCompressed() const { return _isCompressed; }
    // The payload is complete.
    bool isVaild() const { return _seek == size(); }

    // Copies min(end - start, remaining payload) bytes of buffer[start, end) to the payload
    // and returns the count (at most 65,535 per call). Throws std::overflow_error when end <
    // start and engine::ArgumentError when the range lies outside the buffer.
    std::uint16_t fillCycle(const Bytes& buffer, int start, int end);

    // The payload, inflated first when compressed (logging both sizes, or that no inflating
    // was needed). A damaged compressed payload throws engine::IoError.
    engine::LuaByteBuffer getLuaByteBuffer() const;
    // The same bytes, without logging.
    engine::LuaByteBuffer getLuaStringBuffer() const;

    static Bytes deCompressBytes(const Bytes& sourceByte);
    // The inflated content of the rest of `sourceStream`, as a new stream positioned at 0.
    static std::unique_ptr<std::istream> deCompressStream(std::istream& sourceStream);
    // Copies in blocks of 2,000 bytes until a read gives nothing, then flushes `output`.
    static void CopyStream(std::istream& input, std::ostream& output);

private:
    std::size_t size() const { return _data ? _data->size() : 0; }
    Bytes Payload() const;

    std::uint16_t _cmd;
    std::uint16_t _idx;
    std::shared_ptr<Bytes> _data;
    std::shared_ptr<PacketBufferPool> _pool;
    bool _isCompressed;
    // Payload bytes filled so far. Wider than the wire's 16 bits so that a payload array made
    // by a script beyond 65,535 bytes still fills and completes correctly.
    std::size_t _seek = 0;
};

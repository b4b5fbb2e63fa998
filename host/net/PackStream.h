// The packet writer: big-endian integers, IEEE 754 numbers, base-128 varints and raw or
// length-prefixed byte strings written into one fixed buffer at a movable position, handed out
// as a new array. Used on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PackStream {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr int kDefaultSize = 8192;

    // A new buffer of 8,192 bytes.
    PackStream();
    // A new buffer of `length` bytes; a negative length throws engine::ArgumentError.
    explicit PackStream(int length);
    // Writes into `pktBuffer` itself; a missing or empty array throws engine::ArgumentError
    // "buf 不能为 null。".
    explicit PackStream(std::shared_ptr<Bytes> pktBuffer);

    // Position of the next write; any value may be set, a write checks it.
    int Seek() const { return _seek; }
    void set_Seek(int value) { _seek = value; }
    // The highest position any write reached since the last reset.
    int Length() const { return _length; }
    const std::shared_ptr<Bytes>& pktBuffer() const { return _pktBuffer; }

    // Every writer checks 0 <= Seek and that its bytes fit before writing anything, throwing
    // engine::IndexOutOfRangeError otherwise; the range writers throw engine::ArgumentError
    // with the range text.
    void WriteInt8(int x);
    void WriteUint8(std::uint32_t x);
    void WriteInt16(int x);
    void WriteUint16(std::uint32_t x);
    void WriteInt32(std::int32_t x);
    void WriteUint32(std::uint32_t x);  // varint
    void WriteInt64(std::int64_t x);
    void WriteUint64(std::uint64_t x);  // varint
    void WriteBool(bool x);
    void WriteFloat(float x);
    void WriteDouble(double x);
    // Missing: 00; otherwise WriteBuffer of the UTF-8 bytes.
    void WriteString(const std::optional<std::string>& x);
    // Missing: 00; empty: 01; otherwise the bytes without a length.
    void WriteBuffer(const std::shared_ptr<Bytes>& bs);
    // Missing: 00 00 00; otherwise WriteBuffer2 of the UTF-8 bytes.
    void WriteString2(const std::optional<std::string>& x);
    // Missing: 00 00 00; empty: 00 00 01; otherwise a 16-bit BE length and the bytes. More than
    // 65,535 bytes throw engine::ArgumentError before anything is written.
    void WriteBuffer2(const std::shared_ptr<Bytes>& bs);
    // Missing: 00 00; otherwise WriteBuffer4 of the UTF-8 bytes.
    void WriteString4(const std::optional<std::string>& x);
    // Missing: 00 00; empty: 00 01; otherwise a varint length and the bytes.
    void WriteBuffer4(const std::shared_ptr<Bytes>& bs);

    // The fixed-width and varint forms behind the writers.
    void Write(std::uint8_t x);
    void Write(std::int16_t x);
    void Write(std::int32_t x);
    void Write(std::uint32_t x);
    void Write(std::int64_t x);
    void Write(std::uint64_t x);
    // `len` bytes of `bs` from `offset`; checks the source range and the room first.
    void Write(std::span<const std::uint8_t> bs, int offset, int len);

    // Seek and Length to 0; the buffer keeps its content.
    void Reset();
    // A copy of the first Length bytes, or nothing when Length is 0; then resets.
    std::shared_ptr<Bytes> ToArray();
    // The writer's own buffer with offset 0 and count Length, without copying; then resets.
    void ToArrayRef(std::shared_ptr<Bytes>& bs, int& offset, int& count);
    // The first Length bytes read as UTF-16 little-endian text, returned as UTF-8.
    std::string ToString() const;

    static int ComputeUint32Size(std::uint32_t value);
    static int computeUint64Size(std::uint64_t value);

private:
    // Where n bytes go, after checking that they fit at Seek.
    std::uint8_t* Reserve(std::size_t n);
    void Advance(std::size_t n);
    void WriteVarint(std::uint64_t value, int size);
    // The raw, 16-bit-length and varint-length forms of a byte string (nullopt: missing).
    void WriteRaw(const std::optional<std::span<const std::uint8_t>>& bytes);
    void WriteLength16(const std::optional<std::span<const std::uint8_t>>& bytes);
    void WriteLengthVarint(const std::optional<std::span<const std::uint8_t>>& bytes);

    std::shared_ptr<Bytes> _pktBuffer;
    int _seek = 0;
    int _length = 0;
};

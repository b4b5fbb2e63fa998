// The packet writer. Every write finds room for all of its bytes before it writes any, so a
// write that fails leaves the buffer, Seek and Length as they were.
#include "host/net/PackStream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "host/net/ProtocolTexts.h"
#include "platform/core/Errors.h"

namespace {

using protocol_texts::FormatRange;

std::span<const std::uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<std::span<const std::uint8_t>> BytesOf(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return BytesOf(*text);
}

std::optional<std::span<const std::uint8_t>> BytesOf(const std::shared_ptr<PackStream::Bytes>& bs) {
    if (!bs) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(*bs);
}

// The raw form's size: 1 for a missing or empty string (its marker byte), else its length.
std::size_t RawSize(const std::optional<std::span<const std::uint8_t>>& bytes) {
    return !bytes || bytes->empty() ? 1 : bytes->size();
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

PackStream::PackStream() : PackStream(kDefaultSize) {}

PackStream::PackStream(int length) {
    if (length < 0) {
        throw engine::ArgumentError(std::string(protocol_texts::kNegativeSize));
    }
    _pktBuffer = std::make_shared<Bytes>(static_cast<std::size_t>(length));
}

PackStream::PackStream(std::shared_ptr<Bytes> pktBuffer) : _pktBuffer(std::move(pktBuffer)) {
    if (!_pktBuffer || _pktBuffer->empty()) {
        throw engine::ArgumentError(std::string(protocol_texts::kBufNull));
    }
}

// ---- Room and position -----------------------------------------------------------------------

std::uint8_t* PackStream::Reserve(std::size_t n) {
    const std::size_t size = _pktBuffer->size();
    if (_seek < 0 || static_cast<std::size_t>(_seek) > size || n > size - _seek ||
        n > static_cast<std::size_t>(INT_MAX - _seek)) {
        throw engine::IndexOutOfRangeError(std::string(protocol_texts::kWriteOutOfRange));
    }
    return _pktBuffer->data() + _seek;
}

void PackStream::Advance(std::size_t n) {
    _seek += static_cast<int>(n);
    _length = std::max(_length, _seek);
}

// ---- Fixed-width and varint forms ------------------------------------------------------------

void PackStream::Write(std::uint8_t x) {
    *Reserve(1) = x;
    Advance(1);
}

void PackStream::Write(std::int16_t x) {
    const auto bits = static_cast<std::uint16_t>(x);
    std::uint8_t* out = Reserve(2);
    out[0] = static_cast<std::uint8_t>(bits >> 8);
    out[1] = static_cast<std::uint8_t>(bits);
    Advance(2);
}

void PackStream::Write(std::int32_t x) {
    const auto bits = static_cast<std::uint32_t>(x);
    std::uint8_t* out = Reserve(4);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    }
    Advance(4);
}

void PackStream::Write(std::int64_t x) {
    const auto bits = static_cast<std::uint64_t>(x);
    std::uint8_t* out = Reserve(8);
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    Advance(8);
}

void PackStream::Write(std::uint32_t x) {
    WriteVarint(x, ComputeUint32Size(x));
}

void PackStream::Write(std::uint64_t x) {
    WriteVarint(x, computeUint64Size(x));
}

void PackStream::WriteVarint(std::uint64_t value, int size) {
    std::uint8_t* out = Reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        const auto group = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        out[i] = i + 1 < size ? static_cast<std::uint8_t>(group | 0x80) : group;
    }
    Advance(static_cast<std::size_t>(size));
}

void PackStream::Write(std::span<const std::uint8_t> bs, int offset, int len) {
    if (offset < 0 || len < 0 || static_cast<std::size_t>(offset) > bs.size() ||
        static_cast<std::size_t>(len) > bs.size() - offset) {
        throw engine::ArgumentError(std::string(protocol_texts::kSourceOutOfRange));
    }
    std::uint8_t* out = Reserve(static_cast<std::size_t>(len));
    if (len > 0) {
        std::memcpy(out, bs.data() + offset, static_cast<std::size_t>(len));
    }
    Advance(static_cast<std::size_t>(len));
}

// ---- Writers -----------------------------------------------------------------------------------

void PackStream::WriteInt8(int x) {
    if (x < -128 || x > 127) {
        throw engine::ArgumentError(FormatRange(protocol_texts::kInt8Range, -128, 127));
    }
    Write(static_cast<std::uint8_t>(x));
}

void PackStream::WriteUint8(std::uint32_t x) {
    if (x > 255) {
        throw engine::ArgumentError(FormatRange(protocol_texts::kUint8Range, 0, 255));
    }
    Write(static_cast<std::uint8_t>(x));
}

void PackStream::WriteInt16(int x) {
    if (x < -32768 || x > 32767) {
        throw engine::ArgumentError(FormatRange(protocol_texts::kInt16Range, -32768, 32767));
    }
    Write(static_cast<std::int16_t>(x));
}

void PackStream::WriteUint16(std::uint32_t x) {
    if (x > 65535) {
        throw engine::ArgumentError(FormatRange(protocol_texts::kUint16Range, 0, 65535));
    }
    Write(static_cast<std::int16_t>(static_cast<std::uint16_t>(x)));
}

void PackStream::WriteInt32(std::int32_t x) {
    Write(x);
}
void PackStream::WriteUint32(std::uint32_t x) {
    Write(x);
}
void PackStream::WriteInt64(std::int64_t x) {
    Write(x);
}
void PackStream::WriteUint64(std::uint64_t x) {
    Write(x);
}
void PackStream::WriteBool(bool x) {
    Write(static_cast<std::uint8_t>(x ? 1 : 0));
}
void PackStream::WriteFloat(float x) {
    Write(std::bit_cast<std::int32_t>(x));
}
void PackStream::WriteDouble(double x) {
    Write(std::bit_cast<std::int64_t>(x));
}

void PackStream::WriteRaw(const std::optional<std::span<const std::uint8_t>>& bytes) {
    if (!bytes) {
        Write(static_cast<std::uint8_t>(0));
    } else if (bytes->empty()) {
        Write(static_cast<std::uint8_t>(1));
    } else {
        Write(*bytes, 0, static_cast<int>(bytes->size()));
    }
}

void PackStream::WriteLength16(const std::optional<std::span<const std::uint8_t>>& bytes) {
    const std::size_t length = bytes ? bytes->size() : 0;
    if (length > 65535) {
        throw engine::ArgumentError(FormatRange(protocol_texts::kBuffer2Range, 0, 65535));
    }
    Reserve(2 + RawSize(bytes));
    Write(static_cast<std::int16_t>(static_cast<std::uint16_t>(length)));
    WriteRaw(bytes);
}

void PackStream::WriteLengthVarint(const std::optional<std::span<const std::uint8_t>>& bytes) {
    const std::size_t length = bytes ? bytes->size() : 0;
    if (length > UINT32_MAX) {
        throw engine::IndexOutOfRangeError(std::string(protocol_texts::kWriteOutOfRange));
    }
    const auto prefix = static_cast<std::uint32_t>(length);
    Reserve(static_cast<std::size_t>(ComputeUint32Size(prefix)) + RawSize(bytes));
    Write(prefix);
    WriteRaw(bytes);
}

void PackStream::WriteString(const std::optional<std::string>& x) {
    WriteRaw(BytesOf(x));
}
void PackStream::WriteBuffer(const std::shared_ptr<Bytes>& bs) {
    WriteRaw(BytesOf(bs));
}
void PackStream::WriteString2(const std::optional<std::string>& x) {
    WriteLength16(BytesOf(x));
}
void PackStream::WriteBuffer2(const std::shared_ptr<Bytes>& bs) {
    WriteLength16(BytesOf(bs));
}
void PackStream::WriteString4(const std::optional<std::string>& x) {
    WriteLengthVarint(BytesOf(x));
}
void PackStream::WriteBuffer4(const std::shared_ptr<Bytes>& bs) {
    WriteLengthVarint(BytesOf(bs));
}

// ---- Hand-out ----------------------------------------------------------------------------------

void PackStream::Reset() {
    _seek = 0;
    _length = 0;
}

std::shared_ptr<PackStream::Bytes> PackStream::ToArray() {
    std::shared_ptr<Bytes> copy;
    if (_length > 0) {
        copy = std::make_shared<Bytes>(_pktBuffer->begin(), _pktBuffer->begin() + _length);
    }
    Reset();
    return copy;
}

void PackStream::ToArrayRef(std::shared_ptr<Bytes>& bs, int& offset, int& count) {
    bs = _pktBuffer;
    offset = 0;
    count = _length;
    Reset();
}

std::string PackStream::ToString() const {
    const std::uint8_t* bytes = _pktBuffer->data();
    const std::size_t units = static_cast<std::size_t>(_length) / 2;
    std::string text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const std::uint32_t next = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner reads as the replacement character.
        AppendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    if (_length % 2 != 0) {
        AppendUtf8(text, kReplacement);  // a lone trailing byte
    }
    return text;
}

int PackStream::ComputeUint32Size(std::uint32_t value) {
    if (value < (1u << 7))
        return 1;
    if (value < (1u << 14))
        return 2;
    if (value < (1u << 21))
        return 3;
    if (value < (1u << 28))
        return 4;
    return 5;
}

int PackStream::computeUint64Size(std::uint64_t value) {
    int size = 1;
    while (size < 10 && value >= (std::uint64_t{1} << (7 * size))) {
        ++size;
    }
    return size;
}

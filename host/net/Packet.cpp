// Filling a packet from the receive buffer and reading its payload back.
#include "host/net/Packet.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/net/PacketBufferPool.h"
#include "host/net/ProtocolTexts.h"
#include "host/net/ZlibInflate.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace {
constexpr std::size_t kCopyBlock = 2000;
constexpr std::size_t kMaxFillCount = 65535;
}  // namespace

Packet::Packet(std::uint16_t cmd, std::uint16_t idx, std::shared_ptr<Bytes> data, bool isCompressed)
    : _cmd(cmd), _idx(idx), _data(std::move(data)), _isCompressed(isCompressed) {}

Packet::~Packet() {
    if (_pool) {
        _pool->Give(_data);
    }
}

std::shared_ptr<Packet> Packet::Whole(std::uint16_t cmd, std::uint16_t idx,
                                      std::shared_ptr<Bytes> data, bool isCompressed) {
    auto packet = std::make_shared<Packet>(cmd, idx, std::move(data), isCompressed);
    packet->_seek = packet->size();
    return packet;
}

std::uint16_t Packet::fillCycle(const Bytes& buffer, int start, int end) {
    if (end < start) {
        throw std::overflow_error(std::string(protocol_texts::kFillOverflow));
    }
    if (start < 0 || static_cast<std::size_t>(end) > buffer.size()) {
        throw engine::ArgumentError(std::string(protocol_texts::kFillOutsideBuffer));
    }
    const std::size_t count =
        std::min({static_cast<std::size_t>(end - start), size() - _seek, kMaxFillCount});
    if (count > 0) {
        std::memcpy(_data->data() + _seek, buffer.data() + start, count);
        _seek += count;
    }
    return static_cast<std::uint16_t>(count);
}

Packet::Bytes Packet::Payload() const {
    if (!_data) {
        return {};
    }
    return _isCompressed ? deCompressBytes(*_data) : *_data;
}

engine::LuaByteBuffer Packet::getLuaByteBuffer() const {
    if (!_isCompressed) {
        engine::Log::Info(protocol_texts::kNoNeedDecompress);
        return {Payload()};
    }
    engine::Log::Info(std::string(protocol_texts::kNeedDecompress) + std::to_string(size()));
    Bytes inflated = Payload();
    engine::Log::Info(std::string(protocol_texts::kAfterDecompress) +
                      std::to_string(inflated.size()));
    return {std::move(inflated)};
}

engine::LuaByteBuffer Packet::getLuaStringBuffer() const {
    return {Payload()};
}

Packet::Bytes Packet::deCompressBytes(const Bytes& sourceByte) {
    return protocol_detail::InflateZlib(sourceByte);
}

std::unique_ptr<std::istream> Packet::deCompressStream(std::istream& sourceStream) {
    std::ostringstream compressed;
    CopyStream(sourceStream, compressed);
    const std::string bytes = compressed.str();
    const Bytes inflated = protocol_detail::InflateZlib(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return std::make_unique<std::istringstream>(
        std::string(reinterpret_cast<const char*>(inflated.data()), inflated.size()));
}

void Packet::CopyStream(std::istream& input, std::ostream& output) {
    char block[kCopyBlock];
    for (;;) {
        input.read(block, sizeof block);
        const std::streamsize count = input.gcount();
        if (count <= 0) {
            break;
        }
        output.write(block, count);
    }
    output.flush();
}

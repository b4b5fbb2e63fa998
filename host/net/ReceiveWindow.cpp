// The frame cutter. One frame is `length`(2) `flag`(1) `cmd`(2) `idx`(2) and length - 5 payload
// bytes, all big-endian; frames follow one another with nothing between them.
#include "host/net/ReceiveWindow.h"

#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Errors.h"

namespace {
constexpr std::size_t kHeader = ReceiveWindow::PROTOCOL_HEADER_SIZE;
// The length field counts the flag, cmd and idx fields as well as the payload.
constexpr std::uint16_t kLengthOverhead = 5;
constexpr std::size_t kUsualFrames = 16;

std::uint16_t ReadUint16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}
}  // namespace

ReceiveWindow::ReceiveWindow(int size) : _bufferSize(size) {
    if (size < 1 || size > std::numeric_limits<int>::max() - PROTOCOL_HEADER_SIZE) {
        throw engine::ArgumentError("ReceiveWindow: the size must be at least 1, got " +
                                    std::to_string(size));
    }
    _buffer.assign(static_cast<std::size_t>(size) + kHeader, 0);
}

void ReceiveWindow::initBuffer(ReceiveContext& context) {
    context.buffer = &_buffer;
    context.offset = _offset;
    context.count = static_cast<std::size_t>(_bufferSize);
    context.bytesTransferred = 0;
    context.userToken = 0;
}

std::vector<std::shared_ptr<Packet>> ReceiveWindow::ParsePackets(ReceiveContext& context) {
    const std::size_t received = context.bytesTransferred;
    if (received > static_cast<std::size_t>(_bufferSize)) {
        throw engine::ArgumentError("ReceiveWindow.ParsePackets: more bytes than the window holds");
    }
    std::vector<std::shared_ptr<Packet>> done;
    if (received == 0 || std::holds_alternative<FrameLengthError>(context.userToken)) {
        return done;
    }
    // Room for the frames of a typical receive in one small allocation; a receive of many tiny
    // frames grows it.
    done.reserve(kUsualFrames);
    const std::size_t end = kHeader + received;
    std::shared_ptr<Packet> packet;
    std::size_t pos = kHeader;
    if (auto* filling = std::get_if<std::shared_ptr<Packet>>(&context.userToken)) {
        packet = std::move(*filling);
    } else {
        pos = kHeader - static_cast<std::size_t>(std::get<int>(context.userToken));
    }
    for (;;) {
        if (!packet) {
            if (end - pos < kHeader) {
                break;
            }
            const std::uint8_t* header = _buffer.data() + pos;
            const std::uint16_t length = ReadUint16(header);
            if (length < kLengthOverhead) {
                initBuffer(context);
                context.userToken = FrameLengthError{length};
                return done;
            }
            const std::size_t payload = length - kLengthOverhead;
            pos += kHeader;
            if (end - pos >= payload) {
                // The whole payload is here: copied once into its array, nothing to fill.
                done.push_back(Packet::Whole(ReadUint16(header + 3), ReadUint16(header + 5),
                                             _payloads->TakeCopy(_buffer.data() + pos, payload),
                                             header[2] != 0));
                done.back()->returnPayloadTo(_payloads);
                pos += payload;
                if (end - pos < kHeader) {
                    break;
                }
                continue;
            }
            packet = std::make_shared<Packet>(ReadUint16(header + 3), ReadUint16(header + 5),
                                              _payloads->TakeZeroed(payload), header[2] != 0);
            packet->returnPayloadTo(_payloads);
        }
        while (!packet->isVaild() && pos < end) {
            pos += packet->fillCycle(_buffer, static_cast<int>(pos), static_cast<int>(end));
        }
        if (!packet->isVaild()) {
            break;  // the payload took every byte left; the next receive goes on filling it
        }
        done.push_back(std::move(packet));
        packet.reset();
        if (end - pos < kHeader) {
            break;
        }
    }
    const std::size_t rest = end - pos;
    if (packet) {
        initBuffer(context);
        context.userToken = std::move(packet);
        return done;
    }
    // The start of an unfinished header moves to sit right before the next receive's bytes.
    std::memmove(_buffer.data() + kHeader - rest, _buffer.data() + pos, rest);
    initBuffer(context);
    context.userToken = static_cast<int>(rest);
    return done;
}

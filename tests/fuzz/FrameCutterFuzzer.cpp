// The frame cutter over arbitrary bytes cut into arbitrary receive slices, checked against a
// one-pass reading of the same stream: the same frames, in order, with the same fields and
// payloads, and the protocol error exactly where the one-pass reading finds a short length.
//
// Input: byte 0 picks the window size, byte 1 the number k of slice bytes that follow; those k
// bytes give the receive sizes in turn (0 fills the window); the rest is the stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/net/ReceiveWindow.h"

namespace {

struct Frame {
    std::uint16_t cmd;
    std::uint16_t idx;
    bool compressed;
    const std::uint8_t* payload;
    std::size_t size;
};

struct Reading {
    std::vector<Frame> frames;
    bool shortLength = false;
};

Reading ReadWhole(const std::uint8_t* data, std::size_t size) {
    Reading reading;
    std::size_t pos = 0;
    while (size - pos >= 7) {
        const std::size_t length = (data[pos] << 8) | data[pos + 1];
        if (length < 5) {
            reading.shortLength = true;
            break;
        }
        if (size - pos - 7 < length - 5) {
            break;
        }
        reading.frames.push_back({static_cast<std::uint16_t>((data[pos + 3] << 8) | data[pos + 4]),
                                  static_cast<std::uint16_t>((data[pos + 5] << 8) | data[pos + 6]),
                                  data[pos + 2] != 0, data + pos + 7, length - 5});
        pos += 7 + length - 5;
    }
    return reading;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int windowSize = data[0] % 2 == 0 ? 1024 : 1 + data[0] / 2;
    const std::size_t sliceCount = data[1];
    if (size - 2 < sliceCount) {
        return 0;
    }
    const std::uint8_t* slices = data + 2;
    const std::uint8_t* stream = slices + sliceCount;
    const std::size_t streamSize = size - 2 - sliceCount;

    ReceiveWindow window(windowSize);
    ReceiveContext context;
    window.initBuffer(context);
    std::vector<std::shared_ptr<Packet>> packets;
    std::size_t at = 0;
    for (std::size_t turn = 0; at < streamSize; ++turn) {
        std::size_t n = sliceCount == 0 ? 0 : slices[turn % sliceCount];
        if (n == 0 || n > context.count) {
            n = context.count;
        }
        n = std::min(n, streamSize - at);
        std::memcpy(context.buffer->data() + context.offset, stream + at, n);
        context.bytesTransferred = n;
        auto cut = window.ParsePackets(context);
        packets.insert(packets.end(), cut.begin(), cut.end());
        at += n;
        Check(context.offset == 7 && context.count == static_cast<std::size_t>(windowSize));
    }

    const Reading whole = ReadWhole(stream, streamSize);
    Check(packets.size() == whole.frames.size());
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const Packet& packet = *packets[i];
        const Frame& frame = whole.frames[i];
        Check(packet.cmd() == frame.cmd && packet.idx() == frame.idx);
        Check(packet.isCompressed() == frame.compressed && packet.isVaild());
        Check(packet.data()->size() == frame.size);
        Check(frame.size == 0 ||
              std::memcmp(packet.data()->data(), frame.payload, frame.size) == 0);
    }
    Check(std::holds_alternative<FrameLengthError>(context.userToken) == whole.shortLength);
    return 0;
}

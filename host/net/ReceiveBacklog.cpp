// The pause handshake: the I/O thread raises `_paused` and then looks at the counts again, the
// main thread lowers the counts and then looks at `_paused`; both sequentially consistent, so at
// least one of them sees the other's write, and the exchange lets exactly one restart the loop.
#include "host/net/ReceiveBacklog.h"

#include <algorithm>

namespace {

// Read at every receive, so two plain atomics rather than a lock.
std::atomic<std::size_t> gMaxPackets{ReceiveBacklog::Limits{}.packets};
std::atomic<std::size_t> gMaxBytes{ReceiveBacklog::Limits{}.bytes};

}  // namespace

void ReceiveBacklog::SetLimits(Limits limits) {
    gMaxPackets = std::max(limits.packets, kMinPackets);
    gMaxBytes = std::max(limits.bytes, kMinBytes);
}

ReceiveBacklog::Limits ReceiveBacklog::limits() {
    return {gMaxPackets, gMaxBytes};
}

bool ReceiveBacklog::RoomForAReceive() const {
    const std::size_t packets = _packets;
    if (packets == 0) {
        return true;
    }
    return packets + kFramesPerReceive <= gMaxPackets && _bytes + kReceiveBytes <= gMaxBytes;
}

bool ReceiveBacklog::ContinueOrPause() {
    if (RoomForAReceive()) {
        return true;
    }
    _paused = true;
    return RoomForAReceive() && _paused.exchange(false);
}

bool ReceiveBacklog::Ran(std::size_t packets, std::size_t bytes) {
    _packets -= packets;
    _bytes -= bytes;
    return _paused && RoomForAReceive() && _paused.exchange(false);
}

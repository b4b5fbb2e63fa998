// What a connection's receive loop has handed to the main thread and the main thread has not run
// yet, and the decision to stop receiving while that is too much: a peer that floods frames
// faster than the frames of the game run them then fills its own send buffers (TCP's flow control
// slows it down) instead of this process's memory. No frame is dropped and the order stays.
#pragma once

#include <atomic>
#include <cstddef>

class ReceiveBacklog {
public:
    // The bounds of one connection's backlog: packets posted to the main thread and not yet run,
    // and the received bytes not yet run (waiting frames whole, with the header, plus the
    // unfinished frame being filled). A setting for all connections, read at every receive.
    struct Limits {
        std::size_t packets = 1024;
        std::size_t bytes = std::size_t{4} << 20;
    };
    // The most frames one receive of the window (1,024 bytes) can complete: the first needs one
    // new byte, every other one at least a whole 7-byte frame.
    static constexpr std::size_t kReceiveBytes = 1024;
    static constexpr std::size_t kFramesPerReceive = (kReceiveBytes - 1) / 7 + 1;
    // The smallest bounds that still let a frame of the largest length through.
    static constexpr std::size_t kMinPackets = kFramesPerReceive;
    static constexpr std::size_t kMinBytes = 7 + 65530 + kReceiveBytes;

    // Thread-safe; bounds below the minimums are raised to them.
    static void SetLimits(Limits limits);
    static Limits limits();

    // I/O thread, for every receive: `bytes` arrived.
    void Received(std::size_t bytes) { _bytes += bytes; }
    // I/O thread, before posting a receive's packets.
    void Posted(std::size_t packets) { _packets += packets; }
    // I/O thread, after a receive was cut and posted: true when the next receive may start now.
    // False leaves the loop paused; the Ran that brings the backlog back within bounds restarts
    // it (exactly one of the two restarts it).
    bool ContinueOrPause();
    // Main thread, after running posted packets of `bytes` frame bytes: true when the caller
    // must restart the paused receive loop.
    bool Ran(std::size_t packets, std::size_t bytes);

    std::size_t packets() const { return _packets; }
    std::size_t bytes() const { return _bytes; }

private:
    // With nothing waiting, a receive is always allowed (it may be the one that completes a large
    // frame); else only when one more receive cannot pass either bound.
    bool RoomForAReceive() const;

    std::atomic<std::size_t> _packets{0};
    std::atomic<std::size_t> _bytes{0};
    std::atomic<bool> _paused{false};
};

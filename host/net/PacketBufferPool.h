// Payload arrays of received packets, kept for reuse so that a steady stream of frames costs no
// allocation for its payloads: the cutter takes an array here, and a packet that dies as the only
// owner of its array gives it back. Bounded: at most kMaxBuffers arrays of at most kMaxCapacity
// bytes each are kept; larger or further arrays are freed as usual. Thread-safe: the cutter runs
// on the I/O thread and the packets die on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PacketBufferPool {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::size_t kMaxBuffers = 64;
    static constexpr std::size_t kMaxCapacity = 2048;

    // An array holding a copy of [first, first + count).
    std::shared_ptr<Bytes> TakeCopy(const std::uint8_t* first, std::size_t count);
    // An array of `count` zero bytes.
    std::shared_ptr<Bytes> TakeZeroed(std::size_t count);
    // Keeps `bytes` when nobody else holds it and there is room; else lets it go.
    void Give(std::shared_ptr<Bytes>& bytes);

    std::size_t kept() const;

private:
    std::shared_ptr<Bytes> Take();

    mutable std::mutex _mutex;  // guards _free
    std::vector<std::shared_ptr<Bytes>> _free;
};

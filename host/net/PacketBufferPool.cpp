#include "host/net/PacketBufferPool.h"

#include <atomic>

std::shared_ptr<PacketBufferPool::Bytes> PacketBufferPool::Take() {
    std::lock_guard lock(_mutex);
    if (_free.empty()) {
        return nullptr;
    }
    auto bytes = std::move(_free.back());
    _free.pop_back();
    return bytes;
}

std::shared_ptr<PacketBufferPool::Bytes> PacketBufferPool::TakeCopy(const std::uint8_t* first,
                                                                    std::size_t count) {
    if (auto bytes = Take()) {
        bytes->assign(first, first + count);
        return bytes;
    }
    return std::make_shared<Bytes>(first, first + count);
}

std::shared_ptr<PacketBufferPool::Bytes> PacketBufferPool::TakeZeroed(std::size_t count) {
    if (auto bytes = Take()) {
        bytes->assign(count, 0);
        return bytes;
    }
    return std::make_shared<Bytes>(count);
}

void PacketBufferPool::Give(std::shared_ptr<Bytes>& bytes) {
    // A count of one cannot rise again (no other owner is left to copy from); the fence pairs
    // with the release of the owner that let go last, so its reads are done before a reuse.
    if (!bytes || bytes.use_count() != 1 || bytes->capacity() > kMaxCapacity) {
        return;
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    std::lock_guard lock(_mutex);
    if (_free.size() < kMaxBuffers) {
        _free.push_back(std::move(bytes));
    }
}

std::size_t PacketBufferPool::kept() const {
    std::lock_guard lock(_mutex);
    return _free.size();
}

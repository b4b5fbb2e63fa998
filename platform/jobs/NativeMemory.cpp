#include "platform/jobs/NativeMemory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include "platform/core/Errors.h"
#include "platform/jobs/JobsTexts.h"

namespace engine {
namespace {

// Worker threads allocate too, so the counters are atomic.
std::array<std::atomic<int64_t>, kAllocatorLabelCount>& Counters() {
    static std::array<std::atomic<int64_t>, kAllocatorLabelCount> counters{};
    return counters;
}

// Every block is at least this aligned, so byte arrays can be viewed as arrays of wider types.
constexpr int64_t kMinAlignment = 16;

}  // namespace

void* NativeMemory::Allocate(int64_t size, int32_t alignment, Allocator allocator) {
    if (!AllocatesMemory(allocator)) {
        throw ArgumentError(jobs_texts::kNoMemoryLabel);
    }
    if (size < 0) {
        throw ArgumentError(jobs_texts::kBadSize);
    }
    if (alignment <= 0 || (alignment & (alignment - 1)) != 0) {
        throw ArgumentError(jobs_texts::kBadAlignment);
    }
    const int64_t align = std::max<int64_t>(alignment, kMinAlignment);
    // aligned_alloc wants a size that is a multiple of the alignment; a zero size still gets a
    // block of its own so that a created container never has a null pointer.
    if (size > std::numeric_limits<int64_t>::max() - align) {
        throw std::bad_alloc();
    }
    const int64_t rounded = std::max<int64_t>(align, (size + align - 1) / align * align);
    void* block = std::aligned_alloc(static_cast<size_t>(align), static_cast<size_t>(rounded));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    Counters()[static_cast<size_t>(allocator)].fetch_add(1, std::memory_order_relaxed);
    return block;
}

void NativeMemory::Free(void* memory, Allocator allocator) {
    if (memory == nullptr) {
        return;
    }
    std::free(memory);
    if (AllocatesMemory(allocator)) {
        Counters()[static_cast<size_t>(allocator)].fetch_sub(1, std::memory_order_relaxed);
    }
}

int64_t NativeMemory::LiveBlocks(Allocator allocator) {
    const auto index = static_cast<size_t>(allocator);
    if (index >= Counters().size()) {
        return 0;
    }
    return Counters()[index].load(std::memory_order_relaxed);
}

int64_t NativeMemory::LiveBlocks() {
    int64_t total = 0;
    for (const auto& counter : Counters()) {
        total += counter.load(std::memory_order_relaxed);
    }
    return total;
}

}  // namespace engine

// Raw blocks from the labelled native allocators, with live-block counters per label so tests
// can prove that every block was given back.
#pragma once

#include <cstdint>

#include "platform/jobs/Allocator.h"

namespace engine {

class NativeMemory {
public:
    // A block of `size` bytes aligned to `alignment` (a power of two); never null. Raises
    // ArgumentError for a label that hands out no memory, a negative size or a bad alignment;
    // std::bad_alloc when the system has no memory.
    static void* Allocate(int64_t size, int32_t alignment, Allocator allocator);
    // Gives a block back to the allocator it came from; null does nothing.
    static void Free(void* memory, Allocator allocator);

    // Blocks handed out and not yet freed, for one label or for all of them.
    static int64_t LiveBlocks(Allocator allocator);
    static int64_t LiveBlocks();
};

}  // namespace engine
